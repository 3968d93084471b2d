/*
 * Reads, lists and replaces files with POSIX calls and std::filesystem. WriteAtomic fills a
 * temporary file beside the target, flushes and closes it, renames it over the target and then
 * syncs the folder, so an interrupted write leaves the old content in place. A write cut short may
 * leave its temporary behind, which RemoveLeftoverTemporaries recognises by the shared naming
 * pattern. Reads, writes and listing report failure as IoError, while the three yes-or-no queries
 * answer false.
 */
#include "engine/base/FileSystem.h"

#include "engine/base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace engine {
namespace {

// Armed by CrashNextWriteForTests and used up by the next WriteAtomic.
FileSystem::CrashPoint crashNextWrite = FileSystem::CrashPoint::None;

// Call it right after the failing call, before another one can overwrite errno.
std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

/// Closes the descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor twice.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd; }
    /// Closes now and reports the result (close can report a failed delayed write).
    int Close() {
        const int result = ::close(fd);
        // Cleared even when close fails, so the destructor cannot close a number that has since
        // been given to another file.
        fd = -1;
        return result;
    }

private:
    int fd;
};

/// Writes every byte, retrying short writes and interruptions. False with errno set on failure.
bool WriteAllBytes(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write may accept only part: if it takes 4 of 10 bytes, the next round starts 4 bytes
        // further with 6 left.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

/// Makes a finished rename durable. File systems that cannot sync a folder say EINVAL.
void SyncFolder(const fs::path& folder, const fs::path& file) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        return; // the data is in place; only its durability after a power cut is in doubt
    // By now the rename has happened, so a caller that gets this error finds the new content
    // already in place.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != EROFS)
        throw IoError(file, "flush the folder of", LastError());
}

constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporarySuffixLength = 6; // the XXXXXX that mkostemp replaces

/// ".<file>.tmp-XXXXXX": the name `WriteAtomic` gives the temporary file of `file`.
std::string TemporaryPattern(const fs::path& folder, const fs::path& file) {
    // Stays in the target's folder because rename cannot cross file systems. "saves/a.json" gives
    // "saves/.a.json.tmp-XXXXXX".
    return (folder /
            ("." + file.filename().string() + std::string(kTemporaryInfix) + std::string(kTemporarySuffixLength, 'X')))
        .string();
}

bool IsTemporaryOf(std::string_view name, std::string_view fileName) {
    // For "a.json" the prefix is 1 + 6 + 5 = 12 characters, so only names of 18 characters can
    // match, such as ".a.json.tmp-Ab12Cd". The length test comes first and keeps the indexing and
    // substr calls in range.
    const std::size_t prefix = 1 + fileName.size() + kTemporaryInfix.size();
    if (name.size() != prefix + kTemporarySuffixLength || name[0] != '.' ||
        name.substr(1, fileName.size()) != fileName ||
        name.substr(1 + fileName.size(), kTemporaryInfix.size()) != kTemporaryInfix)
        return false;
    for (const char c : name.substr(prefix)) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit)
            return false;
    }
    return true;
}

/// Reads `file`; none when it does not exist and `missingIsNone`.
std::optional<std::string> Read(const fs::path& file, bool missingIsNone) {
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
        if (missingIsNone && (errno == ENOENT || errno == ENOTDIR))
            return std::nullopt;
        throw IoError(file, "read", LastError());
    }
    struct stat info {};
    if (::fstat(in.Get(), &info) != 0)
        throw IoError(file, "read", LastError());
    // Opening a folder read-only succeeds, so it has to be refused explicitly.
    if (S_ISDIR(info.st_mode))
        throw IoError(file, "read", std::make_error_code(std::errc::is_a_directory));
    std::string text;
    // The size is only a hint for reserve; the loop reads until end of file, so a file that grows
    // or reports size 0 is still read whole.
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(file, "read", LastError());
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

} // namespace

IoError::IoError(const fs::path& p, std::string_view action, std::error_code c)
    : std::runtime_error("cannot " + std::string(action) + " '" + p.string() + "': " + c.message()), path(p), code(c) {}

// Dereferencing is fine here: with false, Read either returns text or throws.
std::string FileSystem::ReadAll(const fs::path& file) { return *Read(file, false); }

std::optional<std::string> FileSystem::ReadIfExists(const fs::path& file) { return Read(file, true); }

void FileSystem::WriteAtomic(const fs::path& file, std::string_view bytes) {
    const CrashPoint crash = crashNextWrite;
    // Reset before anything can fail, so the simulated crash never carries over to a later write.
    crashNextWrite = CrashPoint::None;

    // A bare name such as "a.json" has an empty parent path, which could not be opened for the
    // folder sync.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // A unique name per write: two writers never share a temporary file. The leading dot keeps
    // it out of the way of anyone listing the folder.
    std::string pattern = TemporaryPattern(folder, file);
    // mkostemp replaces the X characters inside pattern, so the real name can be copied only after
    // this call.
    FileDescriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (out.Get() < 0)
        throw IoError(file, "create a temporary file to write", LastError());
    const fs::path temp = pattern;
    // Removes the temporary and returns the exception for the caller to throw. LastError() is
    // evaluated as an argument, before unlink can change errno.
    auto fail = [&](std::string_view action, std::error_code code) {
        ::unlink(temp.c_str());
        return IoError(file, action, code);
    };

    // Leaves the temporary in place as a real crash would, holding half the bytes: 5 of 10.
    if (crash == CrashPoint::HalfWritten) {
        WriteAllBytes(out.Get(), bytes.data(), bytes.size() / 2);
        throw SimulatedCrash("simulated crash while writing '" + file.string() + "'");
    }
    if (!WriteAllBytes(out.Get(), bytes.data(), bytes.size()))
        throw fail("write", LastError());
    // Must come before the rename; otherwise a power cut could leave the new name pointing at data
    // that never reached the disk.
    if (::fsync(out.Get()) != 0)
        throw fail("flush", LastError());
    if (out.Close() != 0)
        throw fail("write", LastError());
    // The temporary is complete here, but the target still has its old content.
    if (crash == CrashPoint::BeforeRename)
        throw SimulatedCrash("simulated crash before replacing '" + file.string() + "'");
    // Replaces the target in one step, so a reader opening it gets either the old file or the new
    // one.
    if (::rename(temp.c_str(), file.c_str()) != 0)
        throw fail("replace", LastError());
    SyncFolder(folder, file);
}

// Takes the bare file name, not a path. Run it only while no write of that file is in progress,
// because a live temporary matches the same pattern.
int FileSystem::RemoveLeftoverTemporaries(const fs::path& folder, std::string_view fileName) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return 0; // no folder yet, or none to look into: nothing of ours is left there
    int removed = 0;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        const fs::path path = it->path();
        std::error_code typeError;
        if (!IsTemporaryOf(path.filename().string(), fileName) || !it->is_regular_file(typeError))
            continue;
        if (::unlink(path.c_str()) == 0) {
            ++removed;
            Log::Info("removed '" + path.string() + "', left behind by a write that did not finish");
        } else {
            // A file that cannot be removed is logged and left out of the count, and the scan goes
            // on.
            Log::Warning("cannot remove '" + path.string() +
                         "', left behind by a write that did not finish: " + LastError().message());
        }
    }
    return removed;
}

void FileSystem::CreateFolders(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw IoError(folder, "create the folder", ec);
    // create_directories reports success when the path exists, whatever it is.
    if (!fs::is_directory(folder, ec))
        throw IoError(folder, "create the folder", std::make_error_code(std::errc::not_a_directory));
}

// An error, such as a parent folder that cannot be searched, also gives false, so false does not
// prove the path is absent.
bool FileSystem::Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileSystem::IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileSystem::IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::vector<FileSystem::Entry> FileSystem::List(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        throw IoError(folder, "list", ec);
    std::vector<Entry> entries;
    const fs::directory_iterator end;
    while (it != end) {
        std::error_code typeError;
        // An entry whose type cannot be read is listed as not being a folder.
        entries.push_back({it->path().filename().string(), it->is_directory(typeError)});
        it.increment(ec);
        if (ec)
            throw IoError(folder, "list", ec);
    }
    // Directory order is unspecified, so sorting makes the result repeatable. The comparison is by
    // character code: "B" comes before "a".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// An existing file at the destination is replaced. Unlike WriteAtomic, this does not sync the
// folder afterwards.
void FileSystem::Rename(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw IoError(from, "rename to '" + to.string() + "'", LastError());
}

void FileSystem::CrashNextWriteForTests(CrashPoint point) { crashNextWrite = point; }

} // namespace engine
