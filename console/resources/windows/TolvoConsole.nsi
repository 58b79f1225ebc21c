; The Windows console's installer: both editions into one program folder of
; the user's own (the console writes its simulator path file beside itself),
; Start-menu entries, an uninstaller; /S installs and uninstalls silently.
; Nothing goes into the simulator: the console's own installer does that.
;   makensis -DVERSION=1.6.0 -DSOURCE=<deploy folder> -DOUTFILE=<setup.exe> TolvoConsole.nsi
; A 64-bit installer for the 64-bit program (Unicode).
Target amd64-unicode
!ifndef VERSION
  !error "define VERSION"
!endif
!ifndef SOURCE
  !error "define SOURCE"
!endif
!ifndef OUTFILE
  !error "define OUTFILE"
!endif

!define APP "TolvoConsole"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "Tolvo Console ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "Software\${APP}" "InstallDir"
RequestExecutionLevel user
SetCompressor /SOLID lzma
Icon "icon_full.ico"
UninstallIcon "icon_full.ico"

!include "MUI2.nsh"
!define MUI_ICON "icon_full.ico"
!define MUI_UNICON "icon_full.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "TradChinese"
!insertmacro MUI_LANGUAGE "English"

Section "Install"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "Software\${APP}" "InstallDir" "$INSTDIR"

  ; The shortcuts start in the program folder, where the console finds its
  ; translations and xplaneplug-ins\.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Tolvo Console"
  CreateShortcut "$SMPROGRAMS\Tolvo Console\Tolvo Console.lnk" "$INSTDIR\TolvoConsole.exe"
  CreateShortcut "$SMPROGRAMS\Tolvo Console\Tolvo Console Flight.lnk" "$INSTDIR\TolvoConsoleFlight.exe"
  CreateShortcut "$SMPROGRAMS\Tolvo Console\Uninstall.lnk" "$INSTDIR\Uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tolvo Console"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\TolvoConsole.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there (and the path file the console wrote
; into xplaneplug-ins\), never the whole folder by wildcard from its root.
Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\TolvoConsole.exe"
  Delete "$INSTDIR\TolvoConsoleFlight.exe"
  Delete "$INSTDIR\Qt5*.dll"
  Delete "$INSTDIR\libstdc++-6.dll"
  Delete "$INSTDIR\libgcc_s_seh-1.dll"
  Delete "$INSTDIR\libwinpthread-1.dll"
  Delete "$INSTDIR\simulation-*.qm"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\xplaneplug-ins"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Tolvo Console\Tolvo Console.lnk"
  Delete "$SMPROGRAMS\Tolvo Console\Tolvo Console Flight.lnk"
  Delete "$SMPROGRAMS\Tolvo Console\Uninstall.lnk"
  RMDir "$SMPROGRAMS\Tolvo Console"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\${APP}"
SectionEnd
