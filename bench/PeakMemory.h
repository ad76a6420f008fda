// The benchmarks' measure of memory: the process's peak resident size so far.
#pragma once

#include <QFile>

namespace bench {

// Peak resident memory of this process in kB (VmHWM), 0 when it cannot be read.
inline long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace bench
