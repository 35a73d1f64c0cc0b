// SPDX-License-Identifier: MIT
// The program's document as the host sees it: its font file's name and its unsaved flag.
#include "platform/sys.h"

static const char* FileName;
static const int16_t* Unsaved;

void sys_share_document(const char* file_name, const int16_t* unsaved) {
  FileName = file_name;
  Unsaved = unsaved;
}

const char* sys_document_name() {
  return FileName ? FileName : "";
}

bool sys_document_unsaved() {
  return Unsaved && *Unsaved != 0;
}
