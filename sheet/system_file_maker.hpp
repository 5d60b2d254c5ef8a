// The FileMaker of a real file system: how a new file is made and how a
// file is replaced whole, the same on every host, on the few calls of
// its own that each host gives.
#pragma once

#include <string>
#include <string_view>

#include "sheet/sheet_file.hpp"

namespace quorrinth {

class SystemFileMaker : public FileMaker {
public:
    Made make(const std::string& path, std::string_view bytes, std::string& reason) final;
    // The new bytes go to a new file in the same folder, which then takes
    // the place of the old one in one move: a reader sees the old file or
    // the new one whole, never a part, and the old one stays as it was
    // when the writing fails.
    bool replace(const std::string& path, std::string_view bytes, std::string& reason) final;

protected:
    // `separators` are the characters that end a folder in a path.
    explicit SystemFileMaker(std::string_view separators) : separators_(separators) {}

    // What the host's call that writes a new file did.
    enum class Wrote { Yes, Exists, NotCreated, NotWritten };

    // The host's own calls. Each that fails says the system's message in
    // `error`.
    //
    // Makes the new file `path` holding `bytes`, onto the disk as well
    // with `sync`, never over a file that exists and never through a link;
    // with the permissions of the file `like`, where it is given and
    // exists and the host has permissions. A file not written whole is
    // left for remove().
    virtual Wrote write_new(const std::string& path, std::string_view bytes, bool sync, const std::string& like,
                            std::string& error) = 0;
    virtual void remove(const std::string& path) = 0;
    // The file that replacing `path` writes: `path`, or the file that a
    // link there names. False when `path` may not be replaced (a device,
    // a folder).
    virtual bool replaced_file(const std::string& path, std::string& file, std::string& error) = 0;
    // The file `from` in the place of `to`, in one move.
    virtual bool move_over(const std::string& from, const std::string& to, std::string& error) = 0;
    // This process's number, which names the new file of a replace.
    virtual unsigned long process_id() const = 0;

private:
    std::string_view separators_;
};

}  // namespace quorrinth
