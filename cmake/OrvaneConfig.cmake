set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(ORVANE_CCACHE ccache)
if(ORVANE_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${ORVANE_CCACHE}")
endif()

# Everything we compile links this: language level, warnings and Qt's string hygiene.
add_library(orvane_config INTERFACE)
target_compile_features(orvane_config INTERFACE cxx_std_20)
target_compile_definitions(orvane_config INTERFACE
  QT_NO_CAST_FROM_ASCII QT_USE_QSTRINGBUILDER QT_NO_URL_CAST_FROM_STRING QT_NO_KEYWORDS)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(orvane_config INTERFACE
    -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wnull-dereference -Wimplicit-fallthrough)
  if(DEFINED ENV{CI})
    target_compile_options(orvane_config INTERFACE -Werror)
  endif()
endif()

# scripts/test turns this on so every test run also checks for memory errors and undefined behaviour.
option(ORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(ORVANE_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(orvane_config INTERFACE ${_san})
  target_link_options(orvane_config INTERFACE ${_san})
endif()

set(ORVANE_PCH "${CMAKE_SOURCE_DIR}/cmake/orvane_pch.h")

# A new header must reach moc, but autogen only re-runs for headers it already knows:
# when a target's globbed file list changes, drop its autogen stamp so it scans again.
function(orvane_rescan_moc_on_new_files target files)
  string(REPLACE ";" "\n" _list "${files}")
  set(_listfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(_old "")
  if(EXISTS ${_listfile})
    file(READ ${_listfile} _old)
  endif()
  if(NOT _old STREQUAL _list)
    file(WRITE ${_listfile} "${_list}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
