// SPDX-License-Identifier: MIT
// --open: a font file of the host opened as a desktop opens a document, and the user's own
// folder for a start from the desktop menu without one.
#pragma once
#include <string>

#include "platform/machine.h"

// Before power-on: drive A: becomes the folder of o->open_file and the program is handed the
// file's name, or without a file A: becomes the user's own folder (made on first start).
// -1 with one line in err and the exit status in *status when that cannot be.
int open_file_prepare(MachineOptions* o, std::string* err, int* status);
// After power-on: the name the program was handed must lead the machine to that very file,
// so that no host name can make the program load or save another one. -1 with one line.
int open_file_verify(const MachineOptions& o, std::string* err);
