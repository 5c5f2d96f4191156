; MeniscusSetup.exe: puts Meniscus.scr into the 64-bit system folder, can make it the current
; screen saver, adds "Meniscus Settings" to the Start menu and registers an uninstaller.
; installer/CMakeLists.txt runs makensis with SAVER_FILE, LAUNCHER_FILE, ICON_FILE, OUT_FILE, VERSION,
; VERSION_QUAD, PUBLISHER and COPYRIGHT defined, and SIGN_COMMAND when the build signs.
;
; Command line (both programs also take NSIS's own /S for a silent run):
;   MeniscusSetup.exe [/S] [/SCREENSAVER=yes|no]   yes (the default) makes Meniscus the screen saver
;   Uninstall.exe [/S] [/REMOVESETTINGS]            removes the settings too; a silent run keeps
;                                                   them unless told
; A silent install that has to leave the file to the next restart ends with exit code 3010.

Unicode true
; With SIGN_COMMAND (a command that signs the file named after it in place) the uninstaller and
; the setup program are signed as they are made.
!ifdef SIGN_COMMAND
  !uninstfinalize '${SIGN_COMMAND} "%1"'
  !finalize '${SIGN_COMMAND} "%1"'
!endif
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define SAVER_NAME "Meniscus.scr"
!define SAVER_PATH "$SYSDIR\${SAVER_NAME}"
; An upgrade writes the new file beside the old one first, then swaps them.
!define SAVER_NEW_PATH "$SYSDIR\Meniscus.scr.new"
!define SHORTCUT_PATH "$SMPROGRAMS\Meniscus Settings.lnk"
!define UNINSTALLER_NAME "Uninstall.exe"
; The shortcut's target: a .scr opened through its file type would drop the shortcut's /c.
!define LAUNCHER_NAME "MeniscusSettings.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Meniscus"
; The shortcuts of the per-user steps, in $INSTDIR.
!define USE_STEP "Use Meniscus as my screen saver"
!define RESTORE_STEP "Restore my screen saver"
!define MOVEFILE_DELAY_UNTIL_REBOOT 4
!define ERROR_SUCCESS_REBOOT_REQUIRED 3010
!define ERROR_BAD_ARGUMENTS 160

Name "Meniscus"
Caption "Meniscus ${VERSION} Setup"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Meniscus"
BrandingText "Meniscus ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_ABORTWARNING

Var UseAsScreenSaver
Var ScreenSaverCheckBox
Var RemoveSettings

!insertmacro MUI_PAGE_WELCOME
Page custom ScreenSaverPageShow ScreenSaverPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Meniscus"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Meniscus Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "OriginalFilename" "MeniscusSetup.exe"

; ---- Installer ----

Function .onInit
  SetShellVarContext all
  SetRegView 64
  StrCpy $UseAsScreenSaver ${BST_CHECKED}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/SCREENSAVER=" $R1
  ${IfNot} ${Errors}
    ${If} $R1 == "yes"
      StrCpy $UseAsScreenSaver ${BST_CHECKED}
    ${ElseIf} $R1 == "no"
      StrCpy $UseAsScreenSaver ${BST_UNCHECKED}
    ${Else}
      MessageBox MB_ICONSTOP|MB_OK "/SCREENSAVER= takes yes or no, not $\"$R1$\"." /SD IDOK
      SetErrorLevel ${ERROR_BAD_ARGUMENTS}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Function ScreenSaverPageShow
  !insertmacro MUI_HEADER_TEXT "Screen saver" "Choose whether Windows starts Meniscus when the computer is idle."
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateLabel} 0 0 100% 24u "Meniscus can become your screen saver now, keeping the waiting time you have chosen. You can pick another one later in the screen saver settings of Windows."
  Pop $0
  ${NSD_CreateCheckBox} 0 36u 100% 12u "Use Meniscus as my screen saver"
  Pop $ScreenSaverCheckBox
  ${NSD_SetState} $ScreenSaverCheckBox $UseAsScreenSaver
  nsDialogs::Show
FunctionEnd

Function ScreenSaverPageLeave
  ${NSD_GetState} $ScreenSaverCheckBox $UseAsScreenSaver
FunctionEnd

; Puts the saver in place. When a running copy holds the old file, the new one waits beside it
; and replaces it at the next restart; the reboot flag is then set.
Function InstallSaverFile
  SetOverwrite on
  File "/oname=${SAVER_NEW_PATH}" "${SAVER_FILE}"
  ClearErrors
  Delete "${SAVER_PATH}"
  Rename /REBOOTOK "${SAVER_NEW_PATH}" "${SAVER_PATH}"
  ${If} ${RebootFlag}
    DetailPrint "Meniscus.scr is in use; the new version replaces it when Windows restarts."
    MessageBox MB_ICONINFORMATION|MB_OK "Meniscus is running, so its file cannot be replaced now. The new version takes its place when you restart Windows." /SD IDOK
  ${EndIf}
FunctionEnd

; The per-user steps run as the signed-in user, never in this elevated process: when a standard
; user types in an administrator's password, this process runs as that administrator, and its
; HKCU is the administrator's. Explorer, the signed-in user's shell, opens the step's shortcut, so
; the step runs unelevated as that user. The shortcut lies in $INSTDIR, which every user can read.
!macro StartPerUserStep NAME ARGUMENTS
  CreateShortCut "$INSTDIR\${NAME}.lnk" "$INSTDIR\${LAUNCHER_NAME}" "${ARGUMENTS}"
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\${NAME}.lnk"'
!macroend

Section "-Meniscus"
  SetOutPath "$INSTDIR"
  Call InstallSaverFile
  WriteUninstaller "$INSTDIR\${UNINSTALLER_NAME}"
  File "/oname=$INSTDIR\${LAUNCHER_NAME}" "${LAUNCHER_FILE}"
  CreateShortCut "${SHORTCUT_PATH}" "$INSTDIR\${LAUNCHER_NAME}" "" "${SAVER_PATH}" 0 SW_SHOWNORMAL \
      "" "Change the settings of the Meniscus screen saver"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Meniscus"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${SAVER_PATH},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER_NAME}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER_NAME}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, counted from the new file, which may still wait beside the old one for a restart.
  ${If} ${FileExists} "${SAVER_NEW_PATH}"
    ${GetSize} "$SYSDIR" "/M=Meniscus.scr.new /S=0K /G=0" $0 $1 $2
  ${Else}
    ${GetSize} "$SYSDIR" "/M=${SAVER_NAME} /S=0K /G=0" $0 $1 $2
  ${EndIf}
  ${GetSize} "$INSTDIR" "/M=${UNINSTALLER_NAME} /S=0K /G=0" $1 $2 $3
  IntOp $0 $0 + $1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ${If} $UseAsScreenSaver == ${BST_CHECKED}
    ; Makes Meniscus the user's screen saver, remembering the one it replaces.
    !insertmacro StartPerUserStep "${USE_STEP}" "/use"
  ${EndIf}
  ${If} ${RebootFlag}
    SetErrorLevel ${ERROR_SUCCESS_REBOOT_REQUIRED}
  ${EndIf}
SectionEnd

; ---- Uninstaller ----

Function un.onInit
  SetShellVarContext all
  SetRegView 64
  StrCpy $RemoveSettings 0
  ${un.GetParameters} $R0
  ClearErrors
  ${un.GetOptions} $R0 "/REMOVESETTINGS" $R1
  ${IfNot} ${Errors}
  ${AndIf} $R1 == ""
    StrCpy $RemoveSettings 1
  ${EndIf}
FunctionEnd

; The per-user step and the file it runs stay until the next restart, so that the step can still
; start after this uninstaller has ended.
!macro DeleteAtRestart FILE
  System::Call 'kernel32::MoveFileExW(w "${FILE}", p 0, i ${MOVEFILE_DELAY_UNTIL_REBOOT})'
!macroend

Section "Uninstall"
  ; A running copy, or a new one still waiting for a restart, goes at the next restart.
  Delete /REBOOTOK "${SAVER_NEW_PATH}"
  Delete /REBOOTOK "${SAVER_PATH}"
  Delete "${SHORTCUT_PATH}"

  ${If} $RemoveSettings == 0
  ${AndIfNot} ${Silent}
    MessageBox MB_ICONQUESTION|MB_YESNO|MB_DEFBUTTON2 "Remove your Meniscus settings too?$\n$\nChoose No to keep them for a later installation." IDNO +2
    StrCpy $RemoveSettings 1
  ${EndIf}
  ; Gives back the screen saver Meniscus replaced (unless the user has chosen another since) and,
  ; when asked, removes the settings.
  ${If} $RemoveSettings == 1
    !insertmacro StartPerUserStep "${RESTORE_STEP}" "/restore /removesettings"
  ${Else}
    !insertmacro StartPerUserStep "${RESTORE_STEP}" "/restore"
  ${EndIf}
  !insertmacro DeleteAtRestart "$INSTDIR\${RESTORE_STEP}.lnk"
  !insertmacro DeleteAtRestart "$INSTDIR\${LAUNCHER_NAME}"
  Delete "$INSTDIR\${USE_STEP}.lnk"
  Delete "$INSTDIR\${UNINSTALLER_NAME}"
  ; The folder cannot go while it is the current one.
  SetOutPath "$TEMP"
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${If} ${RebootFlag}
    DetailPrint "Meniscus.scr is in use; it is removed when Windows restarts."
    SetErrorLevel ${ERROR_SUCCESS_REBOOT_REQUIRED}
  ${EndIf}
SectionEnd
