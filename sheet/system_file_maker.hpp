// The FileMaker of a real file system: making a new file and replacing one
// whole, the same on every host, over a few system calls that each host
// implements.
#pragma once

#include <string>
#include <string_view>

#include "sheet/sheet_file.hpp"

namespace quorrinth {

class SystemFileMaker : public FileMaker {
public:
    Made make(const std::string& path, std::string_view bytes, std::string& reason) final;
    /// Writes a new file in the same folder and moves it over the old one in
    /// one rename: a reader sees the old file or the new one whole, never a
    /// part.
    bool replace(const std::string& path, std::string_view bytes, std::string& reason) final;

protected:
    /// `separators` are the characters that end a folder in a path.
    explicit SystemFileMaker(std::string_view separators) : separators_(separators) {}

    // What write_new() did.
    enum class Wrote { Yes, Exists, NotCreated, NotWritten };

    // The host's system calls; each that fails sets `error` to the system's
    // message.

    /// Creates `path` holding `bytes` (flushed to the disk with `sync`),
    /// never over an existing file or through a link, with the permissions
    /// of the file `like` where it is given, exists and the host has
    /// permissions. A file not written whole is left for remove().
    virtual Wrote write_new(const std::string& path, std::string_view bytes, bool sync, const std::string& like,
                            std::string& error) = 0;
    virtual void remove(const std::string& path) = 0;
    /// Sets `file` to what replacing `path` writes: `path`, or the file that
    /// a link there names. Returns false when `path` may not be replaced (a
    /// device, a folder).
    virtual bool replaced_file(const std::string& path, std::string& file, std::string& error) = 0;
    /// Moves the file `from` over `to` in one step.
    virtual bool move_over(const std::string& from, const std::string& to, std::string& error) = 0;
    /// Returns this process's id, which names the new file of a replace.
    virtual unsigned long process_id() const = 0;

private:
    std::string_view separators_;
};

}  // namespace quorrinth
