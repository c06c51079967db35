#pragma once

#include <QString>

#include <system_error>

namespace data {

// The system's reason for a failed file operation (an errno value), in Italian as
// every other word of the program, whatever the language of the system: the C
// library says it in the user's language only where that language is installed,
// and in English everywhere else.
QString systemReason(int error);
QString systemReason(const std::error_code& error);

#if defined(Q_OS_WIN)
// The same for a Windows error code (GetLastError()), whatever the language of Windows.
QString windowsReason(unsigned long error);
#endif

}  // namespace data
