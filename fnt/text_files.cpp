// SPDX-License-Identifier: MIT
// Converting documents file by file, with a progress line for many.
#include "fnt/text_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#include "fnt/commands.h"
#include "fnt/host_file.h"
#include "fnt/image_file.h"
#include "fnt/text_convert.h"

namespace fs = std::filesystem;

namespace {

// What a run of many files has done so far, for the progress line and the summary.
struct Tally {
  size_t files = 0, done = 0, clean = 0, with_problems = 0, failed = 0, refused = 0;
  uint64_t bytes = 0;
  size_t problems = 0;
  bool terminal = false;  // standard error is a terminal: the progress line is shown
  bool line_shown = false;
  struct timespec last {};
};
Tally* Progress = nullptr;  // the run of many files under way, if any

void progress_clear() {
  if (Progress && Progress->line_shown) {
    std::fputs("\r\033[K", stderr);
    Progress->line_shown = false;
  }
}

// At most ten times a second, and at the end of each file.
void progress_show(bool now) {
  Tally* t = Progress;
  if (!t || !t->terminal) return;
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  double since = double(ts.tv_sec - t->last.tv_sec) + double(ts.tv_nsec - t->last.tv_nsec) / 1e9;
  if (!now && since < 0.1) return;
  t->last = ts;
  std::fprintf(stderr, "\r\033[K%s of %s files, %s MB, %s problems", grouped(t->done).c_str(),
               grouped(t->files).c_str(), grouped(size_t(t->bytes >> 20)).c_str(),
               grouped(t->problems).c_str());
  std::fflush(stderr);
  t->line_shown = true;
}

void say(const std::string& message) {
  progress_clear();
  fnt_error(message);
}

int read_some(int fd, uint8_t* into, size_t size) {
  for (;;) {
    ssize_t n = read(fd, into, size);
    if (n < 0 && errno == EINTR) continue;
    return int(n);
  }
}

}  // namespace

namespace {

int convert(const std::string& in, const std::string& out, bool many) {
  std::string err;
  if (check_output(out, {in}, &err) != 0) {
    say(err);
    return EXIT_USAGE;
  }
  int fd = open_host_input(in, &err);
  if (fd < 0) {
    say(err);
    return EXIT_FAILED;
  }
  AtomicFile f;
  if (open_host_output(out, &f, &err, many) != 0) {
    say(err);
    close(fd);
    return EXIT_FAILED;
  }
  static uint8_t buffer[1 << 16];
  std::string utf8;
  utf8.reserve(3 * sizeof buffer + 16);
  SjisStream s;
  ProblemLog problems;
  size_t told = 0, run_problems = Progress ? Progress->problems : 0;
  for (;;) {
    int n = read_some(fd, buffer, sizeof buffer);
    if (n < 0) {
      say("cannot read " + in + ": " + std::strerror(errno));
      atomic_file_abandon(&f);
      close(fd);
      return EXIT_FAILED;
    }
    utf8.clear();
    if (n == 0)
      sjis_stream_end(&s, &utf8, &problems);
    else
      sjis_stream_piece(&s, buffer, size_t(n), &utf8, &problems);
    atomic_file_write(&f, utf8.data(), utf8.size());
    // The problems are told as they come.
    for (; told < problems.first.size(); told++) say(in + ": " + problems.first[told]);
    if (Progress) {
      Progress->bytes += uint64_t(n);
      Progress->problems = run_problems + problems.total;
      progress_show(false);
    }
    if (n == 0) break;
  }
  close(fd);
  std::string more = problems.more("places written as U+FFFD");
  if (!more.empty()) say(in + ": " + more);
  if (atomic_file_commit(&f, &err) != 0) {
    say(err);
    return EXIT_FAILED;
  }
  return problems.empty() ? EXIT_DONE : EXIT_FAILED;
}

}  // namespace

int text_convert_file(const std::string& in, const std::string& out) {
  return convert(in, out, false);
}

namespace {

struct Job {
  std::string in, out;
};

// The name an input keeps under the output folder: its last component, "." and ".." resolved.
std::string name_of(const std::string& in) {
  if (is_image_path(in)) {  // GAME.HDM::DOCS\LETTER.TXT: the name inside the image
    std::string inside = in.substr(in.rfind("::") + 2);
    size_t sep = inside.find_last_of("\\/");
    return sep == std::string::npos ? inside : inside.substr(sep + 1);
  }
  fs::path p = fs::path(in).lexically_normal();
  if (p.has_filename()) {
    std::string name = p.filename().string();
    if (name != "." && name != "..") return name;
  }
  std::error_code ec;
  return fs::weakly_canonical(in, ec).filename().string();
}

bool same_inode(const fs::path& a, const struct stat& b) {
  struct stat st;
  return stat(a.c_str(), &st) == 0 && st.st_dev == b.st_dev && st.st_ino == b.st_ino;
}

// The regular files of a tree, in a stable order, leaving out the output folder if it lies
// inside; false (said) when the tree cannot be walked.
bool tree_jobs(const std::string& in, const fs::path& out_root, const struct stat& out_dir,
               std::vector<Job>* jobs) {
  std::error_code ec;
  std::vector<fs::path> files;
  fs::recursive_directory_iterator it(in, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    std::error_code ec2;
    if (e.is_directory(ec2)) {
      if (same_inode(e.path(), out_dir)) it.disable_recursion_pending();
      continue;
    }
    if (e.is_regular_file(ec2)) files.push_back(e.path());
  }
  if (ec) {
    say("cannot read the folder " + in + ": " + ec.message());
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files)
    jobs->push_back({f.string(), (out_root / f.lexically_relative(in)).string()});
  return true;
}

}  // namespace

int text_convert_files(const std::vector<std::string>& inputs, const std::string& out_dir,
                       bool recursive) {
  std::error_code ec;
  if (is_image_path(out_dir)) {
    fnt_error("-o " + out_dir + ": the outputs go into a folder of this computer, not of an image");
    return EXIT_USAGE;
  }
  struct stat od;
  if (stat(out_dir.c_str(), &od) == 0 && !S_ISDIR(od.st_mode)) {
    fnt_error(out_dir + " is not a folder (-o names the folder the outputs go into)");
    return EXIT_USAGE;
  }
  if (!fs::exists(out_dir, ec) && !fs::create_directories(out_dir, ec)) {
    fnt_error("cannot make the folder " + out_dir + ": " + ec.message());
    return EXIT_FAILED;
  }
  stat(out_dir.c_str(), &od);

  Tally tally;
  tally.terminal = isatty(STDERR_FILENO);
  Progress = &tally;
  std::vector<Job> jobs;
  for (const std::string& in : inputs) {
    struct stat st;
    if (stat(in.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      if (!recursive) {
        say(in + " is a folder; -r converts a folder's whole tree");
        tally.failed++;
        continue;
      }
      if (!tree_jobs(in, fs::path(out_dir) / name_of(in), od, &jobs)) tally.failed++;
      continue;
    }
    jobs.push_back({in, (fs::path(out_dir) / name_of(in)).string()});
  }
  tally.files = jobs.size();
  // Each output folder read once for the temporaries a killed run left, and synced once at the
  // end for the renames.
  std::map<std::string, std::vector<std::string>> folders;
  for (const Job& job : jobs) {
    fs::create_directories(fs::path(job.out).parent_path(), ec);
    fs::path target = link_target(job.out.c_str());
    std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    folders[folder].push_back(target.filename().string());
  }
  for (auto& [folder, names] : folders) {
    std::sort(names.begin(), names.end());
    remove_stale_temporaries_in(folder.c_str(), names);
  }
  // No output may be any of the inputs, not only its own: it would be lost before its turn.
  std::set<std::pair<dev_t, ino_t>> input_files;
  for (const Job& job : jobs) {
    struct stat st;
    if (stat(job.in.c_str(), &st) == 0) input_files.insert({st.st_dev, st.st_ino});
  }
  std::set<std::string> written;
  for (const Job& job : jobs) {
    // Two inputs of one name would land on one output: the first one keeps it.
    std::string key = fs::path(job.out).lexically_normal().string();
    struct stat st;
    if (!written.insert(key).second) {
      say(job.in + ": " + job.out + " is written from another input already; left out");
      tally.refused++;
    } else if (stat(job.out.c_str(), &st) == 0 && input_files.count({st.st_dev, st.st_ino})) {
      say(job.in + ": " + job.out + " is one of the inputs; left out");
      tally.refused++;
    } else {
      int r = convert(job.in, job.out, true);
      if (r == EXIT_DONE)
        tally.clean++;
      else if (r == EXIT_USAGE)
        tally.refused++;
      else if (fs::exists(job.out, ec))
        tally.with_problems++;
      else
        tally.failed++;
    }
    tally.done++;
    progress_show(true);
  }
  for (const auto& entry : folders) sync_directory(entry.first.c_str());
  progress_clear();
  Progress = nullptr;
  std::string summary = count_of(tally.files, "file", "files") + ", " +
                        grouped(size_t(tally.bytes)) + " bytes: " + grouped(tally.clean) +
                        " converted clean";
  if (tally.with_problems)
    summary += ", " + grouped(tally.with_problems) + " with problems (" +
               count_of(tally.problems, "place", "places") + " written as U+FFFD)";
  if (tally.failed + tally.refused)
    summary += ", " + grouped(tally.failed + tally.refused) + " not converted";
  fnt_error(summary);
  if (tally.refused) return EXIT_USAGE;
  return tally.with_problems || tally.failed ? EXIT_FAILED : EXIT_DONE;
}
