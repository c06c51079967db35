; The Windows installer: the program into Program Files for every user, a
; Start-menu entry with the program's icon, the data files (.tsl) as a file type
; of the program's, and an uninstaller. Made by the build with makensis, which is
; given VERSION, CREDIT, COPYRIGHT, PROGRAM (the program file), ICON, PICTURE (the
; welcome and finish pages' picture) and OUTFILE.
; A 64-bit installer for a 64-bit program: Program Files and the registry are
; the machine's own, with no 32-bit redirection.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define APPKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessolario"
; The file type is the machine's, as the program is: its classes, not a user's.
!define CLASSES "Software\Classes"
!define PROGID "Tessolario.DatiPersonali"
!define OPEN '"$INSTDIR\tessolario.exe" "%1"'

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

; The last line of the progress page says what was done: NSIS has one text for the
; installer and the uninstaller alike, so each sets its own at start.
Var done
CompletedText "$done"

; The pages show the program's own icon and picture, and none of NSIS's.
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_ABORTWARNING

!define WELCOME_ALL "Questo programma installerà $(^NameDA) per tutti gli utenti del computer."
!define WELCOME_OLD "Una copia già installata viene sostituita; i dati personali salvati restano come sono."
!define MUI_WELCOMEPAGE_TEXT "${WELCOME_ALL}$\r$\n$\r$\n${WELCOME_OLD}$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; Ticked: most people install a program to use it.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Avvia Tessolario"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "La disinstallazione non è stata completata correttamente."
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Italian"

; The Start-menu entry is for every user, as the program is.
Function .onInit
    SetShellVarContext all
    StrCpy $done "Installazione completata"
FunctionEnd

Function un.onInit
    SetShellVarContext all
    StrCpy $done "Disinstallazione completata"
FunctionEnd

; The installer runs as an administrator; the program must not, or its first start
; would take Program Files for a folder the user may write and keep the user's data
; there, for every user of the computer to read. The shell starts it as the user
; who is logged on.
Function StartProgram
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\tessolario.exe"'
FunctionEnd

Section "Tessolario"
    ; An installed copy's folder, if there is one.
    ReadRegStr $R0 HKLM "${APPKEY}" "InstallLocation"
    SetOutPath "$INSTDIR"
    File "/oname=tessolario.exe" "${PROGRAM}"
    WriteUninstaller "$INSTDIR\Disinstalla.exe"
    CreateShortcut "$SMPROGRAMS\Tessolario.lnk" "$INSTDIR\tessolario.exe" "" "$INSTDIR\tessolario.exe" 0 \
        SW_SHOWNORMAL "" "Stampa biglietti da visita personali"

    ; An installed copy, of this release or an older one, is replaced once this one is
    ; in place: a copy in another folder loses its program files (its data stay), and
    ; the entry in Programs and Features is written afresh, so there is one, this one.
    ${If} $R0 != ""
    ${AndIf} $R0 != $INSTDIR
        Delete "$R0\tessolario.exe"
        Delete "$R0\Disinstalla.exe"
        RMDir "$R0"
    ${EndIf}

    ; A .tsl is the program's: its icon is the program file's second, "Apri" and a
    ; double click open it in the program, which "Apri con" lists by its name.
    WriteRegStr HKLM "${CLASSES}\.tsl" "" "${PROGID}"
    WriteRegStr HKLM "${CLASSES}\.tsl\OpenWithProgids" "${PROGID}" ""
    WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "Dati personali di Tessolario"
    WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\tessolario.exe,1"
    WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '${OPEN}'
    WriteRegStr HKLM "${CLASSES}\Applications\tessolario.exe" "FriendlyAppName" "Tessolario"
    WriteRegStr HKLM "${CLASSES}\Applications\tessolario.exe\SupportedTypes" ".tsl" ""
    WriteRegStr HKLM "${CLASSES}\Applications\tessolario.exe\shell\open\command" "" '${OPEN}'
    ; SHCNE_ASSOCCHANGED: Explorer shows the new icon without a restart.
    System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"

    ; Programs and Features
    DeleteRegKey HKLM "${APPKEY}"
    WriteRegStr HKLM "${APPKEY}" "DisplayName" "Tessolario"
    WriteRegStr HKLM "${APPKEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${APPKEY}" "Publisher" "${CREDIT}"
    WriteRegStr HKLM "${APPKEY}" "DisplayIcon" "$INSTDIR\tessolario.exe,0"
    WriteRegStr HKLM "${APPKEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${APPKEY}" "UninstallString" '"$INSTDIR\Disinstalla.exe"'
    WriteRegStr HKLM "${APPKEY}" "QuietUninstallString" '"$INSTDIR\Disinstalla.exe" /S'
    WriteRegDWORD HKLM "${APPKEY}" "NoModify" 1
    WriteRegDWORD HKLM "${APPKEY}" "NoRepair" 1
    ; The size Programs and Features shows, in KB: what is in the folder.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${APPKEY}" "EstimatedSize" "$0"
SectionEnd

; Only what the installer put there. Each user's Tessola.ini lives in that user's
; own folder and is never touched; a Tessola.ini an administrator left beside the
; program stays too, and keeps its folder.
Section "Uninstall"
    Delete "$INSTDIR\tessolario.exe"
    Delete "$INSTDIR\Disinstalla.exe"
    Delete "$SMPROGRAMS\Tessolario.lnk"
    RMDir "$INSTDIR"

    ; The file type goes only while it is still this copy's: a copy installed since
    ; into another folder has made it its own.
    ReadRegStr $0 HKLM "${CLASSES}\${PROGID}\shell\open\command" ""
    ${If} $0 == '${OPEN}'
        DeleteRegKey HKLM "${CLASSES}\${PROGID}"
        DeleteRegValue HKLM "${CLASSES}\.tsl\OpenWithProgids" "${PROGID}"
        ReadRegStr $1 HKLM "${CLASSES}\.tsl" ""
        ${If} $1 == "${PROGID}"
            DeleteRegValue HKLM "${CLASSES}\.tsl" ""
        ${EndIf}
        DeleteRegKey /ifempty HKLM "${CLASSES}\.tsl\OpenWithProgids"
        DeleteRegKey /ifempty HKLM "${CLASSES}\.tsl"
    ${EndIf}
    ReadRegStr $0 HKLM "${CLASSES}\Applications\tessolario.exe\shell\open\command" ""
    ${If} $0 == '${OPEN}'
        DeleteRegKey HKLM "${CLASSES}\Applications\tessolario.exe"
    ${EndIf}
    System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"

    DeleteRegKey HKLM "${APPKEY}"
SectionEnd
