#pragma once
// Files the process creates are its user's alone.

namespace korvel {

// From here on, files and folders this process creates get no rights for the
// group or others (umask 077 where the system has POSIX permissions; nothing
// elsewhere). Catches every writer, also the ones that create files
// themselves (SQLite, image writers).
void restrictNewFilesToOwner();

} // namespace korvel
