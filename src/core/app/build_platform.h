#pragma once
#include <QtGlobal>

// The platform this build runs on, named once: the version feed's entry, the login page's corner
// and any diagnostic line that names the platform read it from here.
namespace BuildPlatform {
#if defined(Q_OS_WIN)
inline constexpr char kName[] = "windows";
#elif defined(Q_OS_MACOS)
inline constexpr char kName[] = "macos";
#elif defined(Q_OS_LINUX)
inline constexpr char kName[] = "linux";
#else
inline constexpr char kName[] = "other";
#endif
} // namespace BuildPlatform
