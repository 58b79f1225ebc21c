# The Windows build (cross-compiled with cmake/mingw-w64-x86_64.cmake): the
# plug-ins, simhost and the Windows runtime tests, run under Wine. The console
# joins only where a Windows Qt 5 is found (TOLVO_WINDOWS_CONSOLE).

enable_language(RC)
add_compile_options(-Wall -Wextra)
# Vista and later for inet_pton and friends; the lean Windows headers without
# the user-interface macros (CreateWindow, DrawText) that collide with names of ours.
add_compile_definitions(_WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX NOUSER)
# MinGW's spellings of what POSIX code relies on: M_PI, localtime_r.
add_compile_definitions(_USE_MATH_DEFINES _POSIX_THREAD_SAFE_FUNCTIONS)
# A plug-in DLL imports system DLLs only: the C and C++ runtimes and the
# thread library go in statically.
add_link_options(-static -static-libgcc -static-libstdc++)
set(CMAKE_THREAD_PREFER_PTHREAD ON)
find_package(Threads REQUIRED)

# The console needs a Windows build of Qt 5.15 (give its prefix in
# CMAKE_PREFIX_PATH); Debian has none, so by default only its icon resources
# are compiled, which checks them.
option(TOLVO_WINDOWS_CONSOLE "Build the console for Windows (needs a Windows Qt 5.15)" OFF)
if(TOLVO_WINDOWS_CONSOLE)
  # The Windows Qt (scripts/windows-qt.sh) lies outside the MinGW root, and
  # its host tools, like Debian's lrelease, run on this machine.
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network)
  get_target_property(TOLVO_QT_CORE Qt5::Core IMPORTED_LOCATION_RELEASE)
  if(NOT TOLVO_QT_CORE MATCHES "\\.dll$")
    message(FATAL_ERROR "Qt5Core is no Windows DLL (${TOLVO_QT_CORE}): give the Windows Qt's prefix in CMAKE_PREFIX_PATH")
  endif()
  find_package(Qt5SerialPort 5.15 QUIET)
  if(NOT Qt5SerialPort_FOUND)
    add_subdirectory(console/winserial)
  endif()
  # Debian's lrelease, found under the build machine's multiarch folder.
  file(GLOB TOLVO_HOST_QT_TOOLS /usr/lib/*/cmake/Qt5LinguistTools)
  find_package(Qt5LinguistTools 5.15 REQUIRED HINTS ${TOLVO_HOST_QT_TOOLS})
  add_subdirectory(console)
  add_subdirectory(netshell)
else()
  message(STATUS "Console not built for Windows (TOLVO_WINDOWS_CONSOLE is off: no Windows Qt)")
  add_library(tolvo_console_icons OBJECT
    console/resources/windows/TolvoConsole.rc console/resources/windows/TolvoConsoleFlight.rc)
endif()

# Debian ships the OBJ reader and the image loader as headers for the build
# machine; their single-header implementations are compiled here for Windows.
set(TOLVO_WIN_HEADERS ${CMAKE_BINARY_DIR}/debian-headers)
configure_file(/usr/include/tiny_obj_loader.h ${TOLVO_WIN_HEADERS}/tiny_obj_loader.h COPYONLY)
foreach(header stb_image.h stb_image_write.h stb_easy_font.h)
  configure_file(/usr/include/stb/${header} ${TOLVO_WIN_HEADERS}/stb/${header} COPYONLY)
endforeach()
file(WRITE ${TOLVO_WIN_HEADERS}/tiny_obj_loader.cpp "#define TINYOBJLOADER_IMPLEMENTATION\n#include <tiny_obj_loader.h>\n")
add_library(tolvo_tinyobjloader STATIC ${TOLVO_WIN_HEADERS}/tiny_obj_loader.cpp)
target_include_directories(tolvo_tinyobjloader SYSTEM PUBLIC ${TOLVO_WIN_HEADERS})
add_library(tinyobjloader::tinyobjloader ALIAS tolvo_tinyobjloader)
file(WRITE ${TOLVO_WIN_HEADERS}/stb_image_write.c "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n")
add_library(tolvo_stb STATIC ${TOLVO_WIN_HEADERS}/stb_image_write.c)
target_include_directories(tolvo_stb SYSTEM PUBLIC ${TOLVO_WIN_HEADERS})

add_subdirectory(plugins)
add_subdirectory(simhost)
# The demo's simulator and, with the console, its installer as a command:
# the kit under Wine (scripts/demo.sh --windows).
add_executable(tolvo_demo_simulator tools/demo/SimulatorStandIn.cpp)
target_link_libraries(tolvo_demo_simulator PRIVATE simhost_api)
if(TOLVO_WINDOWS_CONSOLE)
  add_executable(tolvo_demo_install tools/demo/InstallPlugins.cpp)
  target_link_libraries(tolvo_demo_install PRIVATE tolvo_control tolvo_edition_full Qt5::Core)
  include(cmake/TolvoWindowsDeploy.cmake)
endif()
# Exactly the five entry points leave each plug-in DLL. windows-plugins.txt
# lists the built plug-in files (for scripts/windows-check.sh and the Wine test).
set(TOLVO_WINDOWS_PLUGIN_FILES "")
foreach(plugin VK_Flight VK_Gimbal VK_Target)
  target_sources(${plugin} PRIVATE ${PROJECT_SOURCE_DIR}/plugins/common/PluginExports.def)
  string(APPEND TOLVO_WINDOWS_PLUGIN_FILES "$<TARGET_FILE:${plugin}>\n")
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/windows-plugins.txt CONTENT "${TOLVO_WINDOWS_PLUGIN_FILES}")

# GoogleTest from Debian's source package, built for Windows.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
enable_testing()
add_subdirectory(tests/windows)
