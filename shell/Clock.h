#pragma once
// The current date and time, injected wherever it decides something, so a
// test can pin it.

#include <QDateTime>

#include <functional>

namespace korvel {

using Clock = std::function<QDateTime()>;

inline Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

} // namespace korvel
