#pragma once
// Getting a written file onto the disk before it is renamed into place.

#include <QString>

namespace korvel {

// Asks the system to write the file's data to the disk now; false where it
// cannot (the file is still written, only not forced out yet).
bool syncFileToDisk(const QString& path);

} // namespace korvel
