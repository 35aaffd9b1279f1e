// Files: every file the program reads or writes goes through these calls, and through them
// alone reaches the operating system (platform/oscalls.h, where tests inject failures).
//
// Each operation says how it ended: done, or the step that failed with the system's own
// reason (its error number and that number's text), so a caller can report why.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace platform {

// The longest path the system takes, its end mark included.
inline constexpr int kPathMax = PATH_MAX;

// The step at which a file operation stopped.
// `link`: a link in a shared folder that the save does not follow (write_file_safely).
// `store`: in a web page, the browser's storage of the file (write_file_safely), which the page
// refuses for a file outside its stored folder (EXDEV), or fails: full (ENOSPC), the stored
// file changed by another tab of the page and not replaced (ECANCELED), or anything else (EIO).
enum class FileStep { none, find, link, open, check, read, write, sync, close, rename, store };

struct FileStatus {
  FileStep failed = FileStep::none;
  int error = 0;  // the system's error number; 0 where the program refused on its own

  bool ok() const { return failed == FileStep::none; }
  // There is no file of that name.
  bool missing() const;
  // The name cannot be made: a folder on its way is missing or is no folder, or it is too long,
  // as found while the name was looked up (a file or folder that goes away later is no fault
  // of the name).
  bool badname() const;
  // The system's text for error ("No space left on device"), with why the program refused
  // where it did so for the system (a link not followed); empty when error is 0.
  std::string reason() const;
};

struct FileBytes {
  FileStatus status;
  std::vector<uint8_t> bytes;  // the whole file when status is ok, else empty
  long long size = 0;          // the file's size as the file system gave it, once asked
};

// Reads a whole regular file. The file is opened without waiting (a pipe without a writer is
// turned away) and its size asked of the file system first: a folder fails at FileStep::check
// with EISDIR, anything else but a regular file, or a size that accept_size (when given)
// refuses, at FileStep::check with error 0, before a byte is read. A file that ends early fails
// at FileStep::read.
FileBytes read_file(const std::string& name, bool (*accept_size)(long long bytes) = nullptr);
// read_file of at most `most` bytes from the start of the file: a longer file gives only those
// (its whole size in FileBytes::size).
FileBytes read_file_start(const std::string& name, std::size_t most);

// Writes bytes under name without ever destroying the previous file: a temporary file in the
// target's own folder, every write and the close checked, flushed to disk, renamed over the
// name. The file is flushed before the rename, so a crash or a power cut at any moment leaves
// under the name the old file or the new one, whole; the rename itself reaches the disk with
// the file system's next commit (the folder is not flushed), so one cut just after a save may
// leave the old file. A symbolic link is followed, so the link stays and the file it names is replaced; the
// old file's permissions (and owner, where allowed) are kept. Anything but a regular file, or
// a file that may not be written, is refused. On failure the old file is as it was and no
// temporary file is left. In a web page the file is written only inside the page's stored
// folder, and the save is done once the page has stored it (FileStep::store).
//
// In a folder that is sticky and writable by all (a shared temporary folder), a link is
// followed only when it belongs to the user or to the folder's owner, as the kernel itself
// does for opens: another user's link there fails at FileStep::link with EACCES, and nothing
// is written. That holds for every link on the name's way, one that stands for a folder
// ("/tmp/x/link/font.psf") as well as the file's own.
//
// The temporary file is locked (flock) while the save lives; a save removes the temporary
// files that saves of the same name left when they were killed: those whose lock it can take.
FileStatus write_file_safely(const std::string& name, const std::vector<uint8_t>& bytes);
// Writes bytes to a new file with the permission bits mode (less the umask), flushed to disk;
// fails at FileStep::open with EEXIST, writing nothing, when anything stands under name, a
// link never followed. A partly written file is removed.
FileStatus write_new_file(const std::string& name, const std::vector<uint8_t>& bytes, unsigned mode = 0666);
// The same for `size` bytes at `data`, with nothing but calls that are safe in a signal
// handler (open, write, fsync, close, unlink).
FileStatus write_new_file(const char* name, const uint8_t* data, std::size_t size, unsigned mode = 0666);

// A file kept ready for an end where nothing may be allocated (a crash's signal handler): its
// bytes, the ending of its name, and the places it may go, tried in turn.
struct KeptFile {
  struct Place {
    std::string stem;              // the name without its ending, its folder included
    bool private_folders = false;  // the folders missing on its way are made first, mode 0700
    unsigned mode = 0666;          // the file's permission bits, less the umask
  };
  std::vector<uint8_t> bytes;
  std::string ending;
  std::vector<Place> places;
};
// Writes the kept file as a new file, never over one: at the first place that takes it, under
// the first free name of stem + ending, stem + "-2" + ending ... stem + "-99" + ending, a name
// under which anything stands (a file, a link even when it leads nowhere: it is never
// followed) stepped over; a place that refuses it for any other reason is passed over. The
// name it went to is left in `name` (of `size` bytes); false when no place took it. Safe in a
// signal handler: it allocates nothing and calls open, write, fsync, close, unlink, mkdir and
// stat alone.
bool write_kept_file(const KeptFile& kept, char* name, std::size_t size);
// Writes bytes to name, created or emptied first.
FileStatus write_file(const std::string& name, const std::vector<uint8_t>& bytes);
// Whether something (a link followed to its end) exists under name.
bool file_exists(const std::string& name);
// Whether name is a folder (a link followed to its end): ok, or FileStep::find with the
// system's reason, ENOTDIR where something other than a folder has that name.
FileStatus find_folder(const std::string& name);
// What tells a file from every other: its device and inode where something is under the name
// (a link followed to its end), else the name with its folder resolved to an absolute path.
// Two names of one file have the same identity.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  std::string path;  // where nothing is under the name

  bool operator==(const FileIdentity&) const = default;
  bool operator<(const FileIdentity& other) const {
    return std::tie(device, inode, path) < std::tie(other.device, other.inode, other.path);
  }
};
FileIdentity file_identity(const std::string& name);
// Makes the folder path and each missing folder on its way, with mode 0700: true when path is
// a folder afterwards.
bool make_private_folders(const std::string& path);

// Which names a listing of font files takes; nullptr takes the names that end in ".vgx".
using NameFilter = bool (*)(const std::string& name);
// In place of "DIR *.vgx /B >files.txt": writes `list_name` with the name of every regular file
// of the current directory that the filter takes, one a line, sorted by name. False when it
// cannot.
bool list_font_files(const char* list_name, NameFilter accept = nullptr);
// The names list_font_files writes, sorted by name.
std::vector<std::string> font_file_names(NameFilter accept = nullptr);
// An entry of a folder as the open dialog lists it: a subfolder or a regular file, a link
// followed to its end.
struct FolderEntry {
  std::string name;
  bool folder = false;
};
// The subfolders and regular files of folder ("." and ".." left out, anything else such as a
// pipe or a device left out too), in the order the folder gives them.
std::vector<FolderEntry> folder_entries(const std::string& folder);
// The current folder as an absolute path; "." when the system cannot tell it.
std::string current_folder();
// The path of a file installed with the program (beside the executable, or in `folder` from
// it); empty when there is none.
std::string installed_file(const char* name, const char* folder = "../share/mirtavon/");

}  // namespace platform
