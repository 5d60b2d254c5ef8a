"""Writes the Windows archive: one folder and the files in it, in name order.

    python3 packaging/windows/zip.py ARCHIVE FOLDER

Run from the folder's parent. Every entry carries the time SOURCE_DATE_EPOCH
names (the build's own time where it is unset), as UTC, and the mode 755
or 644 by whether the file is executable, so that the same files give the
same bytes whatever the machine's order of directory entries, its time zone
or its umask. (cmake -E tar lists a folder in the order the file system
gives.)
"""
import os
import stat
import sys
import time
import zipfile


def entry(name, when, mode):
    info = zipfile.ZipInfo(name, time.gmtime(when)[:6])
    info.create_system = 3  # Unix, so that the mode below is read
    info.external_attr = mode << 16
    if stat.S_ISDIR(mode):
        info.external_attr |= 0x10  # the MS-DOS directory flag
    else:
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    archive, folder = argv[1], argv[2].rstrip("/")
    when = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    names = []
    for parent, dirs, files in os.walk(folder):
        dirs.sort()
        names.append(parent + "/")
        names += [os.path.join(parent, f) for f in sorted(files)]
    with zipfile.ZipFile(archive, "w") as z:
        for name in names:
            if name.endswith("/"):
                z.writestr(entry(name, when, stat.S_IFDIR | 0o755), b"")
                continue
            executable = os.stat(name).st_mode & stat.S_IXUSR
            with open(name, "rb") as f:
                z.writestr(entry(name, when, stat.S_IFREG | (0o755 if executable else 0o644)), f.read(),
                           compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
