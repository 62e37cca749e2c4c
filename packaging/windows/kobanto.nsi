; The Windows setup program: kobanto.exe and tagpick.dll side by side, a Start menu shortcut and an
; uninstaller registered with the system; pages in Japanese on a Japanese system, in English elsewhere.
; The build passes VERSION, FILE_VERSION (its four parts), BIN_DIR (the folder of the two files), ICON
; and OUT_FILE.
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel highest
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "Kobanto"
!define SHORTCUT "Kobanto (コバント).lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kobanto"
; The program holds this mutex while it runs (its application object, platform/ui/win32).
!define RUNNING_MUTEX "Kobanto.Running"
; The program keeps its short-lived reply file in its working directory, and the program's folder is
; not writable by every user: the shortcut and the finish page start it in this folder of the user's
; own, under %LOCALAPPDATA%.
!define REPLY_DIR "Kobanto"
!define REPLY_FILE "utf8_xml.xml"

Name "Kobanto (コバント) ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Kobanto"
BrandingText "Kobanto ${VERSION}"
VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "Kobanto (コバント)"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Kobanto setup"
VIAddVersionKey /LANG=0 "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "© Kobanto developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The progress page stays, complete, until Next: what was done can be read there.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(RunKobanto)"
!define MUI_FINISHPAGE_RUN_FUNCTION RunKobanto
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the one for a system whose language is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString CloseProgram ${LANG_JAPANESE} "コバントが実行中です。コバントを終了してから、もう一度実行してください。"
LangString CloseProgram ${LANG_ENGLISH} "Kobanto is running. Close Kobanto, then run this again."
LangString RunKobanto ${LANG_JAPANESE} "Kobanto を起動する"
LangString RunKobanto ${LANG_ENGLISH} "Run Kobanto"

; Silent runs answer a running program with exit code 3 and change nothing.
!macro RefuseWhileRunning
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r9'
  ${If} $9 P<> 0
    System::Call 'kernel32::CloseHandle(p r9)'
    MessageBox MB_OK|MB_ICONSTOP "$(CloseProgram)" /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
!macroend

; All users under Program Files when the account may, otherwise the user's own programs folder; the
; registry root follows (SHCTX).
!macro ChooseScope
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

Function .onInit
  !insertmacro RefuseWhileRunning
  !insertmacro ChooseScope
  ${If} $0 != "Admin"
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Kobanto"
  ${EndIf}
  ; An earlier install is replaced where it lies.
  ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
    StrCpy $INSTDIR $1
  ${EndIf}
FunctionEnd

Section "Kobanto"
  ; Over an earlier install, its own uninstaller removes it first, so no file of it stays behind.
  ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
  ${AndIf} ${FileExists} "$1\uninstall.exe"
    ExecWait '"$1\uninstall.exe" /S _?=$1'
    Delete "$1\uninstall.exe"
    RMDir "$1"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${BIN_DIR}\kobanto.exe"
  File "${BIN_DIR}\tagpick.dll"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut's "Start in"; the shell expands the variable for whoever starts it.
  StrCpy $OUTDIR "%LOCALAPPDATA%\${REPLY_DIR}"
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\kobanto.exe" "" "$INSTDIR\kobanto.exe" 0

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Kobanto (コバント)"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Kobanto developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kobanto.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $2 $3 $4
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $2

  ; The working folder, for the user who installs ($LOCALAPPDATA is the user's own in this context).
  SetShellVarContext current
  CreateDirectory "$LOCALAPPDATA\${REPLY_DIR}"
  !insertmacro ChooseScope
SectionEnd

; The finish page's box: the program in its working folder, as the shortcut starts it.
Function RunKobanto
  SetShellVarContext current
  SetOutPath "$LOCALAPPDATA\${REPLY_DIR}"
  Exec '"$INSTDIR\kobanto.exe"'
FunctionEnd

Function un.onInit
  !insertmacro RefuseWhileRunning
  ; The scope is the one the install used: all users where their key names this folder.
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 == $INSTDIR
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; Only what the setup program put there: whatever the user keeps in the folder stays, and so does the
; folder then. The same in the working folder, where the program's reply file may be left after a
; failed command.
Section "Uninstall"
  Delete "$INSTDIR\kobanto.exe"
  Delete "$INSTDIR\tagpick.dll"
  Delete "$SMPROGRAMS\${SHORTCUT}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  SetShellVarContext current
  Delete "$LOCALAPPDATA\${REPLY_DIR}\${REPLY_FILE}"
  RMDir "$LOCALAPPDATA\${REPLY_DIR}"
SectionEnd
