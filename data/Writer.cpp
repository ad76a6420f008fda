// Who writes through a connection (data/Connection.h, Writer).
#include "data/Connection.h"

#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace data {

Writer Writer::ofThisProcess() {
    Writer writer;
    writer.workstation = QSysInfo::machineHostName();
    // As `id -un` prints it: the name of the effective user, its number when it has no name.
    const uid_t uid = geteuid();
    const passwd* entry = getpwuid(uid);
    writer.osUser = entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
    return writer;
}

} // namespace data
