# The Windows console as delivered (target tolvo_windows_deploy): a folder
# that runs when copied to a PC, ${CMAKE_BINARY_DIR}/deploy/TolvoConsole/,
# with both editions, their translations, the Qt and MinGW run-time DLLs, the
# Windows platform plug-in and xplaneplug-ins/ (the Windows plug-ins, the
# target's data and the aircraft folder). With makensis, target
# tolvo_windows_installer makes deploy/TolvoConsole-<version>-setup.exe from it.
set(TOLVO_DEPLOY ${CMAKE_BINARY_DIR}/deploy/TolvoConsole)
get_filename_component(TOLVO_QT_BIN ${TOLVO_QT_CORE} DIRECTORY)
get_filename_component(TOLVO_QT_PREFIX ${TOLVO_QT_BIN} DIRECTORY)

# The DLLs the Qt libraries take from the compiler (the console itself links
# its run time statically).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE TOLVO_LIBSTDCXX_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
  OUTPUT_VARIABLE TOLVO_LIBGCC_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(TOLVO_WINPTHREAD_DLL libwinpthread-1.dll
  PATHS /usr/${TOLVO_MINGW_PREFIX}/lib /usr/${TOLVO_MINGW_PREFIX}/bin NO_DEFAULT_PATH REQUIRED)
foreach(dll TOLVO_LIBSTDCXX_DLL TOLVO_LIBGCC_DLL)
  if(NOT IS_ABSOLUTE "${${dll}}" OR NOT EXISTS "${${dll}}")
    message(FATAL_ERROR "MinGW run-time DLL not found: ${${dll}}")
  endif()
endforeach()

set(TOLVO_DEPLOY_DLLS
  ${TOLVO_QT_BIN}/Qt5Core.dll ${TOLVO_QT_BIN}/Qt5Gui.dll ${TOLVO_QT_BIN}/Qt5Widgets.dll
  ${TOLVO_QT_BIN}/Qt5Network.dll
  ${TOLVO_LIBSTDCXX_DLL} ${TOLVO_LIBGCC_DLL} ${TOLVO_WINPTHREAD_DLL})
set(TOLVO_BIN ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
# The kit's aircraft folder: a multirotor.
file(WRITE ${CMAKE_BINARY_DIR}/deploy-aircraft/VaskelType.txt "2\n")
add_custom_target(tolvo_windows_deploy ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TOLVO_DEPLOY}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVO_DEPLOY}/platforms ${TOLVO_DEPLOY}/styles
          ${TOLVO_DEPLOY}/imageformats ${TOLVO_DEPLOY}/xplaneplug-ins/Vaskel
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:TolvoConsole> $<TARGET_FILE:TolvoConsoleFlight>
          ${TOLVO_BIN}/simulation-zh_CN.qm ${TOLVO_BIN}/simulation-zh_TW.qm ${TOLVO_BIN}/simulation-en_US.qm
          ${TOLVO_DEPLOY_DLLS} ${TOLVO_DEPLOY}
  COMMAND ${CMAKE_COMMAND} -E copy ${TOLVO_QT_PREFIX}/plugins/platforms/qwindows.dll ${TOLVO_DEPLOY}/platforms
  COMMAND ${CMAKE_COMMAND} -E copy ${TOLVO_QT_PREFIX}/plugins/styles/qwindowsvistastyle.dll ${TOLVO_DEPLOY}/styles
  COMMAND ${CMAKE_COMMAND} -E copy ${TOLVO_QT_PREFIX}/plugins/imageformats/qico.dll ${TOLVO_DEPLOY}/imageformats
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TOLVO_BIN}/xplaneplug-ins ${TOLVO_DEPLOY}/xplaneplug-ins
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/deploy-aircraft/VaskelType.txt
          ${TOLVO_DEPLOY}/xplaneplug-ins/Vaskel
  COMMAND ${CMAKE_COMMAND} -E rm -f ${TOLVO_DEPLOY}/xplaneplug-ins/xplanepath.txt
  # Without the debugging information, which the build folder keeps.
  COMMAND ${CMAKE_STRIP} --strip-debug ${TOLVO_DEPLOY}/TolvoConsole.exe ${TOLVO_DEPLOY}/TolvoConsoleFlight.exe
          ${TOLVO_DEPLOY}/libstdc++-6.dll ${TOLVO_DEPLOY}/libgcc_s_seh-1.dll ${TOLVO_DEPLOY}/libwinpthread-1.dll
  DEPENDS TolvoConsole TolvoConsoleFlight tolvo_translations VK_Flight VK_Gimbal VK_Target
  COMMENT "Windows console folder in ${TOLVO_DEPLOY}"
  VERBATIM)

find_program(TOLVO_MAKENSIS makensis)
if(TOLVO_MAKENSIS)
  set(TOLVO_SETUP ${CMAKE_BINARY_DIR}/deploy/TolvoConsole-${PROJECT_VERSION}-setup.exe)
  add_custom_target(tolvo_windows_installer ALL
    COMMAND ${TOLVO_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSOURCE=${TOLVO_DEPLOY}
            -DOUTFILE=${TOLVO_SETUP} ${PROJECT_SOURCE_DIR}/console/resources/windows/TolvoConsole.nsi
    DEPENDS tolvo_windows_deploy ${PROJECT_SOURCE_DIR}/console/resources/windows/TolvoConsole.nsi
    COMMENT "Windows installer ${TOLVO_SETUP}"
    VERBATIM)
else()
  message(STATUS "makensis not found: no Windows installer")
endif()
