; Quorvel's Windows installer, built on Linux by scripts/build-windows.sh:
;   makensis -DVERSION=X.Y.Z -DSTAGE=FOLDER -DICON=quorvel.ico -DOUTFILE=FILE.exe quorvel.nsi
; STAGE holds what the zip holds: the three programs, README.txt and the
; examples. The installer puts them into Program Files\Quorvel, adds a
; Start-menu entry for the window and an uninstaller that "Apps" lists, and
; on request puts the folder (and so quorvel-batch.exe) on the machine's PATH.
; Silent with /S; /PATH asks for the PATH entry then, as the component does
; on the components page.

Unicode true
Target amd64-unicode

!ifndef VERSION
  !error "makensis needs -DVERSION=X.Y.Z (the project's version)"
!endif
!ifndef STAGE
  !error "makensis needs -DSTAGE=FOLDER (the programs, README.txt and examples)"
!endif
!ifndef ICON
  !error "makensis needs -DICON=FILE.ico (the window's icon)"
!endif
!ifndef OUTFILE
  !define OUTFILE "quorvel-setup-x64.exe"
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "StrFunc.nsh"
!include "WinMessages.nsh"
!include "x64.nsh"

; The string functions, declared once for the installer and the uninstaller.
${StrStr}
${UnStrRep}

!define PRODUCT "Quorvel"
!define PUBLISHER "The Quorvel developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

; The installer's own version resource.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; "Run Quorvel" starts the window through Explorer, as the signed-in user:
; not elevated as the installer is, so that files dropped from Explorer
; reach it.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsTheUser
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function RunAsTheUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\quorvel.exe"'
FunctionEnd

Section "Quorvel" SectionPrograms
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}/quorvel.exe"
  File "${STAGE}/quorvel-batch.exe"
  File "${STAGE}/quorvel-grid.exe"
  File "${STAGE}/quorvel-map.exe"
  ; The map's coastlines, when the build had world-atlas to make them from.
  File /nonfatal "${STAGE}/coastlines.bin"
  File "${STAGE}/README.txt"
  SetOutPath "$INSTDIR\examples"
  File "${STAGE}/examples/dask_points.py"
  File "${STAGE}/examples/grid.txt"
  File "${STAGE}/examples/points.txt"
  File "${STAGE}/examples/survey.csv"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The window in the Start menu, for every user.
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quorvel.exe" "" "$INSTDIR\quorvel.exe" 0

  ; "Apps & features".
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvel.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "quorvel-batch on PATH" SectionPath
  ; Appended to the machine's PATH, unless it is there already; the
  ; uninstaller takes away only an entry this installer added.
  ClearErrors
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  ${If} ${Errors}
    DetailPrint "The machine's PATH could not be read: it is left as it is."
    Return
  ${EndIf}
  ${StrStr} $1 ";$0;" ";$INSTDIR;"
  ${If} $1 != ""
    DetailPrint "$INSTDIR is on the PATH already."
    Return
  ${EndIf}
  ; A PATH near NSIS's string length could have been cut short when read:
  ; it is never written back then.
  StrLen $1 "$0;$INSTDIR"
  ${If} $1 >= ${NSIS_MAX_STRLEN}
    MessageBox MB_OK|MB_ICONEXCLAMATION "The PATH is too long to be changed here; add $INSTDIR to it by hand." /SD IDOK
    Return
  ${EndIf}
  ${If} $0 == ""
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$INSTDIR"
  ${Else}
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0;$INSTDIR"
  ${EndIf}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "PathEntry" "$INSTDIR"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

LangString DESC_SectionPrograms ${LANG_ENGLISH} "The window, quorvel-batch.exe, quorvel-grid.exe, quorvel-map.exe and the examples."
LangString DESC_SectionPath ${LANG_ENGLISH} "Adds the installation folder to the PATH, so that quorvel-batch runs from any command prompt."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionPrograms} $(DESC_SectionPrograms)
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionPath} $(DESC_SectionPath)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Quorvel needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ; /PATH on the command line selects the PATH entry (for silent installs).
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  ${IfNot} ${Errors}
    SectionGetFlags ${SectionPath} $1
    IntOp $1 $1 | ${SF_SELECTED}
    SectionSetFlags ${SectionPath} $1
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Uninstall"
  ; A program of the folder still running (the window started from the
  ; Finish page) holds its file: the user closes it, or keeps Quorvel whole.
  Call un.CloseRunningPrograms

  ; The PATH entry, if this installer added it.
  ClearErrors
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "PathEntry"
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    ClearErrors
    ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
    ${IfNot} ${Errors}
      ; Between separators at both ends, so that only a whole entry matches;
      ; the two added separators are taken off again.
      ${UnStrRep} $0 ";$0;" ";$1;" ";"
      StrCpy $0 $0 "" 1
      StrCpy $0 $0 -1
      WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}

  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; Only what the installer put there: files a user saved in the folder keep
  ; it (and themselves) in place.
  Delete "$INSTDIR\examples\dask_points.py"
  Delete "$INSTDIR\examples\grid.txt"
  Delete "$INSTDIR\examples\points.txt"
  Delete "$INSTDIR\examples\survey.csv"
  RMDir "$INSTDIR\examples"
  Delete "$INSTDIR\quorvel.exe"
  Delete "$INSTDIR\quorvel-batch.exe"
  Delete "$INSTDIR\quorvel-grid.exe"
  Delete "$INSTDIR\quorvel-map.exe"
  Delete "$INSTDIR\coastlines.bin"
  Delete "$INSTDIR\README.txt"

  ; A program of ours that could not be removed (still running) keeps the
  ; uninstaller and the "Apps & features" entry, so that it can still be
  ; uninstalled once it has ended.
  ${If} ${FileExists} "$INSTDIR\quorvel.exe"
  ${OrIf} ${FileExists} "$INSTDIR\quorvel-map.exe"
  ${OrIf} ${FileExists} "$INSTDIR\quorvel-batch.exe"
  ${OrIf} ${FileExists} "$INSTDIR\quorvel-grid.exe"
    DetailPrint "Some of ${PRODUCT}'s programs are in use; the uninstaller and its entry are kept."
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Some of ${PRODUCT}'s programs are still running and were kept. Close them and uninstall ${PRODUCT} again." \
      /SD IDOK
  ${Else}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd

; Asks the user to close each program of the folder that runs: a running
; program's file cannot be opened for writing or renamed. Retry looks again; Cancel ends the
; uninstall with nothing removed (a silent uninstall cancels).
!macro CloseRunning PROGRAM
  ${Do}
    ClearErrors
    ${IfNot} ${FileExists} "$INSTDIR\${PROGRAM}"
      ${Break}
    ${EndIf}
    ; Opened for writing, or else renamed: either fails while it runs.
    FileOpen $0 "$INSTDIR\${PROGRAM}" a
    ${IfNot} ${Errors}
      FileClose $0
      Rename "$INSTDIR\${PROGRAM}" "$INSTDIR\${PROGRAM}.closing"
      ${IfNot} ${Errors}
        Rename "$INSTDIR\${PROGRAM}.closing" "$INSTDIR\${PROGRAM}"
        ${Break}
      ${EndIf}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PRODUCT} is running ($INSTDIR\${PROGRAM}). Close its windows, then choose Retry; Cancel keeps ${PRODUCT} installed." \
      /SD IDCANCEL IDRETRY +2
    Abort "${PRODUCT} is running: nothing was removed."
  ${Loop}
!macroend

Function un.CloseRunningPrograms
  !insertmacro CloseRunning "quorvel.exe"
  !insertmacro CloseRunning "quorvel-map.exe"
  !insertmacro CloseRunning "quorvel-batch.exe"
  !insertmacro CloseRunning "quorvel-grid.exe"
FunctionEnd
