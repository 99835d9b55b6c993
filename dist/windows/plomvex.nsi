; The Plomvex installer: for the current user only, so without administrator rights, into the
; per-user programs folder. tools/package-windows gives it the staged files, their lists and the
; languages with the installer's own texts from po/:
; makensis -DVERSION=0.81 -DSTAGE=<folder> -DFILES=<nsh> -DUNFILES=<nsh> -DLANGUAGES=<nsh> -DOUTFILE=<exe> plomvex.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

!define NAME "Plomvex"
!define PUBLISHER "the Plomvex developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Plomvex"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Plomvex"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT licence"

!define MUI_ICON "${STAGE}/plomvex.ico"
!define MUI_UNICON "${STAGE}/plomvex.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\plomvex.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(StartProgram)"

; The licence asks nothing of a player: shown, not agreed to. Its text is the English one in every
; language, as it is the licence; the lines around it say so in the installer's language.
!define MUI_LICENSEPAGE_TEXT_TOP "$(LicenceTop)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
; The parts: the program itself, and a shortcut on the desktop that the player may tick.
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; Every language of po/, English first: the installer and the uninstaller speak the one Windows
; speaks to the user, and English where that is none of them.
!include /CHARSET=UTF8 "${LANGUAGES}"

Section "Plomvex" SectionProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    ; The program keeps its choices in data\ beside itself; the folder is the user's, so writable.
    CreateDirectory "$INSTDIR\data"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The shortcut starts the program in its folder, where it finds its pictures and data\.
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\Plomvex.lnk" "$INSTDIR\plomvex.exe" "" "$INSTDIR\plomvex.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\plomvex.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; Off unless ticked, and so never made by a silent install.
Section /o "$(DesktopShortcut)" SectionDesktop
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    CreateShortcut "$DESKTOP\Plomvex.lnk" "$INSTDIR\plomvex.exe" "" "$INSTDIR\plomvex.exe" 0
    ; The uninstaller removes it only when this installer made it.
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "DesktopShortcut" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Plomvex.lnk"
    ; The desktop's shortcut only when this installer made it: one the player made stays.
    ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "DesktopShortcut"
    StrCmp $0 1 0 +2
        Delete "$DESKTOP\Plomvex.lnk"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    ; The choices, the history and the options are the player's own: kept unless asked, and
    ; always kept by a silent uninstall.
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$(RemoveData)" /SD IDNO IDNO keep
        RMDir /r "$INSTDIR\data"
    keep:
    ; Only when empty: a folder the player put files in stays with them.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
