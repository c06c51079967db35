; The Windows installer: the program into Program Files for every user, a
; Start-menu entry with the program's icon, and an uninstaller. Made by the build
; with makensis, which is given VERSION, CREDIT, COPYRIGHT, PROGRAM (the program
; file), ICON and OUTFILE.
; A 64-bit installer for a 64-bit program: Program Files and the registry are
; the machine's own, with no 32-bit redirection.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define APPKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessolario"

Name "Tessolario ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tessolario"
InstallDirRegKey HKLM "${APPKEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "Tessolario ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1040 "ProductName" "Tessolario"
VIAddVersionKey /LANG=1040 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "FileDescription" "Installazione di Tessolario"
VIAddVersionKey /LANG=1040 "Comments" "${CREDIT}"
VIAddVersionKey /LANG=1040 "CompanyName" "${CREDIT}"
VIAddVersionKey /LANG=1040 "LegalCopyright" "${COPYRIGHT}"

; The pages show the program's own icon and no pictures of NSIS's.
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"

; The Start-menu entry is for every user, as the program is.
Function .onInit
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section "Tessolario"
    SetOutPath "$INSTDIR"
    File "/oname=tessolario.exe" "${PROGRAM}"
    WriteUninstaller "$INSTDIR\Disinstalla.exe"
    CreateShortcut "$SMPROGRAMS\Tessolario.lnk" "$INSTDIR\tessolario.exe" "" "$INSTDIR\tessolario.exe" 0 \
        SW_SHOWNORMAL "" "Stampa biglietti da visita personali"

    ; Programs and Features
    WriteRegStr HKLM "${APPKEY}" "DisplayName" "Tessolario"
    WriteRegStr HKLM "${APPKEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${APPKEY}" "Publisher" "${CREDIT}"
    WriteRegStr HKLM "${APPKEY}" "DisplayIcon" "$INSTDIR\tessolario.exe,0"
    WriteRegStr HKLM "${APPKEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${APPKEY}" "UninstallString" '"$INSTDIR\Disinstalla.exe"'
    WriteRegStr HKLM "${APPKEY}" "QuietUninstallString" '"$INSTDIR\Disinstalla.exe" /S'
    WriteRegDWORD HKLM "${APPKEY}" "NoModify" 1
    WriteRegDWORD HKLM "${APPKEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there. Each user's Tessola.ini lives in that user's
; own folder and is never touched; a Tessola.ini an administrator left beside the
; program stays too, and keeps its folder.
Section "Uninstall"
    Delete "$INSTDIR\tessolario.exe"
    Delete "$INSTDIR\Disinstalla.exe"
    Delete "$SMPROGRAMS\Tessolario.lnk"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${APPKEY}"
SectionEnd
