<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AudioPages</name>
    <message>
        <source>You must restart Lumora for the changes to take effect!</source>
        <translation>Lumora muss neu gestartet werden, bevor diese Änderung wirksam wird!</translation>
    </message>
    <message>
        <source>Playback Sample Rate</source>
        <translation>Wiedergabe Sample Rate</translation>
    </message>
    <message>
        <source>You must reload your sounds for the changes to take effect!</source>
        <translation>Alle Sounds müssen neu geladen werden, bevor diese Änderung wirksam wird!</translation>
    </message>
    <message>
        <source>Internal Bit Resolution</source>
        <translation>Interne Bit Auflösung</translation>
    </message>
    <message>
        <source>New buffer size will be used after</source>
        <translation>Die neue Bufferlänge wird erst benutzt, nach dem</translation>
    </message>
    <message>
        <source>reloading all sounds or the Preset!</source>
        <translation>erneuten laden aller Sounds oder des Presets!</translation>
    </message>
    <message>
        <source>Set Buffer size</source>
        <translation>Neue Bufferlänge setzen</translation>
    </message>
    <message>
        <source>New preload size will be used after</source>
        <translation>Die neue Preload Grösse wird erst benutzt, nach dem</translation>
    </message>
    <message>
        <source>Set Preload size</source>
        <translation>Neue Preload Grösse setzen</translation>
    </message>
    <message>
        <source>Set the level of all 32 channels to %1</source>
        <translation>Sollen alle 32 Kanäle auf %1 gesetzt werden</translation>
    </message>
    <message>
        <source>Default Level</source>
        <translation>Vorgabe Lautstärke</translation>
    </message>
    <message>
        <source>You must restart Lumora for the changes to take effect!</source>
        <comment>device list: emulated devices</comment>
        <translation>Lumora muss neu gestartet werden, bevor diese Änderung wirksam wird!</translation>
    </message>
    <message>
        <source>You must restart Lumora for the changes to take effect!</source>
        <comment>device list: first pair only</comment>
        <translation>Lumora muss neu gestartet werden, bevor die Änderung wirksam wird!</translation>
    </message>
</context>
<context>
    <name>BlackScreen</name>
    <message>
        <source>Length:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>Preset List</source>
        <translation>Preset Liste</translation>
    </message>
</context>
<context>
    <name>CdPage</name>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>Track List:</source>
        <translation>Track Liste:</translation>
    </message>
    <message>
        <source>CD Drive Info</source>
        <translation>CD Laufwerk Info</translation>
    </message>
    <message>
        <source>Maximum read speed:</source>
        <translation>Max. Lesegeschw.:</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Drive can read CD audio</source>
        <translation>Laufwerk kann CD Audio lesen</translation>
    </message>
    <message>
        <source>Drive supports &apos;Stream is accurate&apos;</source>
        <translation>Laufwerk unterstützt &apos;Stream is accurate&apos;</translation>
    </message>
    <message>
        <source>Extract Track</source>
        <translation>Track lesen</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Waiting for CD...</source>
        <translation>Warte auf CD...</translation>
    </message>
    <message>
        <source>Error retreiving number of tracks.</source>
        <translation>Fehler beim ermitteln der Trackanzahl.</translation>
    </message>
    <message>
        <source>Can&apos;t get tracks!</source>
        <translation>Trackanzahl nicht lesbar!</translation>
    </message>
    <message>
        <source>CD Door is open!</source>
        <translation>CD Schublade ist offen!</translation>
    </message>
    <message>
        <source>CD is ready.</source>
        <translation>CD ist bereit.</translation>
    </message>
    <message>
        <source>CD is ready.</source>
        <comment>after an extraction</comment>
        <translation>CD ist bereit</translation>
    </message>
    <message>
        <source>Track %1 is no audio track!</source>
        <translation>Track %1 ist kein Audio Track!</translation>
    </message>
    <message>
        <source>There was an unknown error!</source>
        <translation>Ein unbekannter Fehler trat auf!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>Unbekannter Fehler!</translation>
    </message>
    <message>
        <source>CD playback error!</source>
        <translation>Fehler während CD Wiedergabe!</translation>
    </message>
    <message>
        <source>Can&apos;t extract, no CD loaded!</source>
        <translation>CD lesen nicht möglich, keine CD geladen!</translation>
    </message>
    <message>
        <source>is not a valid pathname!</source>
        <translation>ist kein gültiger Pfadname!</translation>
    </message>
    <message>
        <source>Path Error</source>
        <translation>Pfad Fehler</translation>
    </message>
    <message>
        <source>File exists! Overwrite?</source>
        <translation>Datei schon vorhanden! Überschreiben?</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Datei Fehler</translation>
    </message>
    <message>
        <source>Select a name for the audiofile...</source>
        <translation>Geben Sie einen Namen für die Audiodatei ein...</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Audio files (*.wav)</source>
        <translation>Audio Dateien (*.wav)</translation>
    </message>
    <message>
        <source>Error while creating CD/Audio stream!</source>
        <translation>Fehler beim erzeugen von CD/Audio Stream!</translation>
    </message>
    <message>
        <source>Can&apos;t create CD/Audio stream!</source>
        <translation>CD/Audio Stream Fehler!</translation>
    </message>
    <message>
        <source>Writing CD-Track to disk...</source>
        <translation>Schreibe CD-Track auf Disk...</translation>
    </message>
    <message>
        <source>CD-Track written to disk as:</source>
        <translation>CD-Track wurde auf die Disk geschrieben als:</translation>
    </message>
    <message>
        <source>CD Ripping finished</source>
        <translation>CD auslesen beendet</translation>
    </message>
    <message>
        <source>Error reading CD!</source>
        <translation>Fehler beim CD lesen!</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Always prompt for filename</source>
        <translation>Immer Dateinamen eingeben</translation>
    </message>
</context>
<context>
    <name>DSPEffects</name>
    <message>
        <source>DSP Effects</source>
        <translation>DSP Effekte</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Immer oben</translation>
    </message>
    <message>
        <source>Lock channel numbers</source>
        <translation>Kanalnummern verbinden</translation>
    </message>
    <message>
        <source>FX Chain</source>
        <translation>FX Reihenfolge</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schliessen</translation>
    </message>
</context>
<context>
    <name>EA9710Display</name>
    <message>
        <source>No Remote connected !?</source>
        <translation>Keine Remote angeschlossen !?</translation>
    </message>
    <message>
        <source>Initializing Remote...</source>
        <translation>Initialisiere Remote...</translation>
    </message>
</context>
<context>
    <name>EngineDevices</name>
    <message>
        <source>Initializing: </source>
        <translation>Initialisiere: </translation>
    </message>
    <message>
        <source>There are no DirectSound/WDM compatible</source>
        <translation>Es wurden keine DirectSound/WDM kompatiblen</translation>
    </message>
    <message>
        <source>sound devices installed on this PC!</source>
        <translation>Soundkarten auf diesem PC gefunden!</translation>
    </message>
    <message>
        <source>Lumora will now try to detect &apos;emulated&apos; devices!</source>
        <translation>Lumora wird nun versuchen &apos;emulierte&apos; Soundkarten zu finden!</translation>
    </message>
    <message>
        <source>No sound device found on this PC,</source>
        <translation>Kein Soundausgabegerät auf diesem PC</translation>
    </message>
    <message>
        <source>Lumora can not run!</source>
        <translation>gefunden, Lumora kann nicht gestartet werden!</translation>
    </message>
</context>
<context>
    <name>EnteredText</name>
    <message>
        <source>A preset cannot be named &quot;%1&quot;: the playlist file uses this name to mark the end of the presets or a free place.</source>
        <translation>Ein Preset kann nicht &quot;%1&quot; heißen: die Playlist-Datei markiert damit das Ende der Presets oder einen freien Platz.</translation>
    </message>
    <message>
        <source>The file name &quot;%1&quot; contains a line break, which a playlist file cannot hold. Please rename the file.</source>
        <translation>Der Dateiname &quot;%1&quot; enthält einen Zeilenumbruch, den eine Playlist-Datei nicht aufnehmen kann. Bitte die Datei umbenennen.</translation>
    </message>
    <message>
        <source>The file name &quot;%1&quot; cannot be kept in a playlist file: the file uses it as a mark.</source>
        <translation>Der Dateiname &quot;%1&quot; kann nicht in einer Playlist-Datei stehen: die Datei verwendet ihn als Markierung.</translation>
    </message>
</context>
<context>
    <name>FTP</name>
    <message>
        <source>File Management</source>
        <translation>Dateiverwaltung</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Lokal</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>File Type:</source>
        <translation>Dateityp:</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbruch</translation>
    </message>
    <message>
        <source>FTP List:</source>
        <translation>FTP Liste:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Start Transfer</source>
        <translation>Transfer starten</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorhören</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Sound files (*.%1)</source>
        <translation>Sound Dateien (*.%1)</translation>
    </message>
    <message>
        <source> FTP Error!</source>
        <translation> FTP Fehler!</translation>
    </message>
    <message>
        <source>Password for %1 on %2:</source>
        <translation>Passwort für %1 auf %2:</translation>
    </message>
    <message>
        <source>FTP Log-in</source>
        <translation>FTP Anmeldung</translation>
    </message>
    <message>
        <source>Unsafe file name from the server: </source>
        <translation>Unzulässiger Dateiname vom Server: </translation>
    </message>
    <message>
        <source> Login incorrect </source>
        <translation> Anmeldung nicht korrekt </translation>
    </message>
    <message>
        <source> No connection to FTP-Server </source>
        <translation> Keine Verbindung zum FTP-Server </translation>
    </message>
    <message>
        <source> Connect to FTP-Server failed</source>
        <translation> Verbindung zum FTP-Server konnte nicht hergestellt werden </translation>
    </message>
    <message>
        <source>Time Out Error while trying to connect</source>
        <translation>Time Out Fehler während Verbindungsversuch</translation>
    </message>
    <message>
        <source> The username/password provided is invalid, aborting </source>
        <translation> Der verwendete Benutzername/Passwort ist falsch, Abbruch </translation>
    </message>
    <message>
        <source> Already connected to the FTP-Server </source>
        <translation> Bereits mit dem FTP-Server verbunden </translation>
    </message>
    <message>
        <source> Could not access file. </source>
        <translation> Kein Zugriff auf diese Datei. </translation>
    </message>
    <message>
        <source>The file is already in use on the server or on your PC!</source>
        <translation>Die Datei wird auf dem Server oder auf ihrem PC bereits benutzt!</translation>
    </message>
    <message>
        <source>Error </source>
        <translation>Fehler </translation>
    </message>
    <message>
        <source>reported in module &apos;</source>
        <translation>gemeldet in Modul &apos;</translation>
    </message>
    <message>
        <source> Server not online </source>
        <translation> Keine Verbindung zum Server </translation>
    </message>
    <message>
        <source>Can&apos;t download folders </source>
        <translation>Ordner können nicht übertragen werden </translation>
    </message>
    <message>
        <source>Unsafe file name: </source>
        <translation>Unzulässiger Dateiname: </translation>
    </message>
    <message>
        <source>Transfer cancelled</source>
        <translation>Übertragung abgebrochen</translation>
    </message>
    <message>
        <source>Drive/Path error!</source>
        <translation>Laufwerk/Pfad Fehler!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Error while loading:</source>
        <translation>Fehler beim Laden von:</translation>
    </message>
    <message>
        <source>The paths you have selected during the actual FTP session</source>
        <translation>Listet alle benutzten Pfade der aktuellen FTP Session</translation>
    </message>
    <message>
        <source>Folders and files on the selected server</source>
        <translation>Ordner und Dateien auf dem gewählten Server</translation>
    </message>
    <message>
        <source>Status messages during the actual FTP session</source>
        <translation>Statusmeldungen während der aktuellen FTP Session </translation>
    </message>
    <message>
        <source>List of your predefined FTP servers</source>
        <translation>Liste der vordefinierten FTP Server</translation>
    </message>
    <message>
        <source>Connects Lumora to the FTP server</source>
        <translation>Verbindet Lumora mit dem FTP Server</translation>
    </message>
    <message>
        <source>Disconnects Lumora from the FTP server</source>
        <translation>Trennt Lumora vom FTP Server</translation>
    </message>
    <message>
        <source>Transmits the selected file(s) from the FTP server to your local disc</source>
        <translation>Überträgt alle selektierten Dateien vom FTP Server zur lokalen Disk</translation>
    </message>
    <message>
        <source>Opens the FTP Options dialog</source>
        <translation>Öffnet den FTP Einstellungsdialog</translation>
    </message>
    <message>
        <source>Transfer progress during FTP transfer</source>
        <translation>Transfer Fortschritt während der FTP Übertragung</translation>
    </message>
    <message>
        <source>Transfer progress in percent</source>
        <translation>Transfer Fortschritt in Prozent</translation>
    </message>
</context>
<context>
    <name>FileRename</name>
    <message>
        <source>File Error</source>
        <translation>Datei Fehler</translation>
    </message>
    <message>
        <source>This filename already exists on your local drive! Select [Overwrite] to overwrite the file or type a new name for the file and select [Rename] or select [Cancel] to skip the transfer !</source>
        <translation>Eine Datei mit diesem Namen existiert bereits! Wählen Sie [Überschreiben] um die Datei zu überschreiben oder geben Sie einen neuen Namen ein und wählen Sie [Umbenennen] oder wählen Sie [Abbruch] um die Übertragung abzubrechen !</translation>
    </message>
    <message>
        <source>File already exists...</source>
        <translation>Datei existiert bereits...</translation>
    </message>
    <message>
        <source>&amp;Overwrite</source>
        <translation>&amp;Überschreiben</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbruch</translation>
    </message>
</context>
<context>
    <name>GpioLines</name>
    <message>
        <source>No access to GPI/O USB device!</source>
        <translation>Das GPI/O USB Gerät ist nicht ansprechbar!</translation>
    </message>
    <message>
        <source>(USB device/cable not connected?)</source>
        <translation>(USB Gerät/Kabel nicht angeschlossen?)</translation>
    </message>
    <message>
        <source>USB Device Error</source>
        <translation>USB Geräte Fehler</translation>
    </message>
    <message>
        <source>No USB GPI/O device detected!</source>
        <translation>Kein USB GPI/O Gerät erkannt!</translation>
    </message>
    <message>
        <source>Hardware Error</source>
        <translation>Hardware Fehler</translation>
    </message>
</context>
<context>
    <name>GpioPage</name>
    <message>
        <source>Direction</source>
        <translation>Richtung</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>Funktion</translation>
    </message>
    <message>
        <source>Interval in msec.</source>
        <translation>Intervall in Msek.</translation>
    </message>
    <message>
        <source>Duration in sec.</source>
        <translation>Dauer in Sek.</translation>
    </message>
    <message>
        <source>Activate GPI/O Interface</source>
        <translation>GPI/O Interface aktivieren</translation>
    </message>
    <message>
        <source>GPI/O configuration</source>
        <translation>GPI/O Konfiguration</translation>
    </message>
    <message>
        <source>On</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Chip</source>
        <translation>Chip</translation>
    </message>
    <message>
        <source>Line offsets</source>
        <translation>Leitungs-Offsets</translation>
    </message>
    <message>
        <source>Simulator...</source>
        <translation>Simulator...</translation>
    </message>
    <message>
        <source>gpiochip0 / simulated</source>
        <translation>gpiochip0 / simuliert</translation>
    </message>
</context>
<context>
    <name>GpioSimulator</name>
    <message>
        <source>GPI/O Simulator</source>
        <translation>GPI/O Simulator</translation>
    </message>
    <message>
        <source>Input %1: high while pressed</source>
        <translation>Eingang %1: aktiv, solange gedrückt</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>Ausgang %1</translation>
    </message>
    <message>
        <source>Attach</source>
        <translation>Anstecken</translation>
    </message>
    <message>
        <source>Detach</source>
        <translation>Abziehen</translation>
    </message>
    <message>
        <source>Attached</source>
        <translation>Angesteckt</translation>
    </message>
    <message>
        <source>Detached</source>
        <translation>Abgezogen</translation>
    </message>
</context>
<context>
    <name>Helpers</name>
    <message>
        <source>Please select a folder:</source>
        <translation>Bitte wählen Sie einen Ordner aus:</translation>
    </message>
    <message>
        <source>It was not possible to launch the PDF manual!</source>
        <translation>Es war nicht möglich das PDF Handbuch aufzurufen!</translation>
    </message>
    <message>
        <source>The following reasons are possible:</source>
        <translation>Folgene Gründe sind möglich:</translation>
    </message>
    <message>
        <source>1. The PDF manual was not installed during the Lumora setup !?</source>
        <translation>1. Das PDF Handbuch wurde während des Lumora Setups nicht installiert !?</translation>
    </message>
    <message>
        <source>2. The Acrobat Reader Program is not installed on this PC !?</source>
        <translation>2. Das Acrobat Reader Programm wurde auf diesem PC nicht installiert !?</translation>
    </message>
    <message>
        <source>(Both files can be found on the Lumora Installation CD)</source>
        <translation>(Beide Dateien befinden sich auf der Lumora Installations CD)</translation>
    </message>
    <message>
        <source>Lumora Help</source>
        <translation>Lumora Hilfe</translation>
    </message>
</context>
<context>
    <name>InitPlaylist</name>
    <message>
        <source>Initialising...</source>
        <translation>Initialisieren...</translation>
    </message>
    <message>
        <source>Clear Preset Memory</source>
        <translation>Preset Speicher löschen</translation>
    </message>
    <message>
        <source>Clear Soundlists</source>
        <translation>Sound Listen löschen</translation>
    </message>
    <message>
        <source>Clear Playlists</source>
        <translation>Play Listen löschen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbruch</translation>
    </message>
</context>
<context>
    <name>Locate</name>
    <message>
        <source>Cancel</source>
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Go to time (Hrs./Min./Sec.)</source>
        <translation>Gehe zu Zeitposition (Std./Min./Sek.)</translation>
    </message>
    <message>
        <source>Channel </source>
        <translation>Kanal </translation>
    </message>
</context>
<context>
    <name>Lr1Browser</name>
    <message>
        <source>WARNING!</source>
        <translation>ACHTUNG!</translation>
    </message>
    <message>
        <source>This Lumora version uses</source>
        <translation>Diese LUMORA Version</translation>
    </message>
    <message>
        <source>a new fileformat for the</source>
        <translation>benutzt ein neues Playlist</translation>
    </message>
    <message>
        <source>playlist. Previous</source>
        <translation>Dateiformat. Alte Playlists</translation>
    </message>
    <message>
        <source>playlists can not be</source>
        <translation>können nicht mehr</translation>
    </message>
    <message>
        <source>loaded with this version.</source>
        <translation>geladen werden.</translation>
    </message>
    <message>
        <source>(Hit &apos;Menu&apos; to continue)</source>
        <translation>(Weiter mit &apos;Menu&apos; Taste)</translation>
    </message>
    <message>
        <source>playlist. Some of the</source>
        <translation>Dateiformat. Einige Playlist</translation>
    </message>
    <message>
        <source>parameters could not be</source>
        <translation>Parameter konnten nicht</translation>
    </message>
    <message>
        <source>set correctly.</source>
        <translation>geladen werden.</translation>
    </message>
    <message>
        <source>Please check and save this</source>
        <translation>Bitte überprüfen und</translation>
    </message>
    <message>
        <source>playlist again after</source>
        <translation>speichern Sie die Liste</translation>
    </message>
    <message>
        <source>loading.</source>
        <translation>erneut nach dem Laden.</translation>
    </message>
    <message>
        <source>(Hit &apos;Enter&apos; to continue)</source>
        <translation>(Weiter mit &apos;Enter&apos; Taste)</translation>
    </message>
</context>
<context>
    <name>Lr1Page</name>
    <message>
        <source>Display Contrast</source>
        <translation>Display Kontrast</translation>
    </message>
    <message>
        <source>Preset List only</source>
        <translation>Nur Preset Liste</translation>
    </message>
</context>
<context>
    <name>Lr2Browser</name>
    <message>
        <source>Warning!</source>
        <translation>Achtung!</translation>
    </message>
    <message>
        <source>This LUMORA version uses a new file</source>
        <translation>Diese LUMORA Version benutzt ein neues</translation>
    </message>
    <message>
        <source>format for the playlist!</source>
        <translation>Playlist Dateiformat!</translation>
    </message>
    <message>
        <source>Some of the parameters could not be</source>
        <translation>Einige Playlist Parameter konnten nicht</translation>
    </message>
    <message>
        <source>set correctly.</source>
        <translation>geladen werden.</translation>
    </message>
    <message>
        <source>Please check and save this playlist</source>
        <translation>Bitte überprüfen und speichern Sie die</translation>
    </message>
    <message>
        <source>again after loading.</source>
        <translation>Liste erneut nach dem Laden.</translation>
    </message>
    <message>
        <source>      (Hit &apos;Enter&apos; to continue)</source>
        <translation>      (Weiter mit &apos;Enter&apos; Taste)</translation>
    </message>
    <message>
        <source>Previous playlist files can not be</source>
        <translation>Alte Playlists können nicht mehr</translation>
    </message>
    <message>
        <source>loaded with this version!</source>
        <translation>geladen werden!</translation>
    </message>
</context>
<context>
    <name>Lr2Page</name>
    <message>
        <source>Sound quick select</source>
        <translation>Sound Schnellauswahl</translation>
    </message>
</context>
<context>
    <name>MTCCues</name>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schliessen</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>MTC Cues: Channel </source>
        <translation>MTC Cues: Kanal </translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>No sound device found on this PC,</source>
        <translation>Kein Soundausgabegerät auf diesem PC</translation>
    </message>
    <message>
        <source>Lumora can not run!</source>
        <translation>gefunden, Lumora kann nicht gestartet werden!</translation>
    </message>
    <message>
        <source>Starting the sound devices - please wait...</source>
        <translation>Soundausgabegeräte werden gestartet - bitte warten...</translation>
    </message>
    <message>
        <source>Some sound devices could not be listed; Lumora runs without them:</source>
        <translation>Einige Soundausgabegeräte konnten nicht aufgelistet werden; Lumora läuft ohne sie:</translation>
    </message>
    <message>
        <source>Sound devices</source>
        <translation>Soundausgabegeräte</translation>
    </message>
</context>
<context>
    <name>MainForm</name>
    <message>
        <source>ComPort-Error</source>
        <translation>ComPort-Fehler</translation>
    </message>
    <message>
        <source>The remote port %1 is gone (%2). The show goes on without it; enable the port again once it is back.</source>
        <translation>Der Remote-Port %1 ist weg (%2). Die Show läuft ohne ihn weiter; den Port wieder aktivieren, sobald er zurück ist.</translation>
    </message>
    <message>
        <source>This port is already in use</source>
        <translation>Dieser Port ist bereits belegt</translation>
    </message>
    <message>
        <source>This port is not existing</source>
        <translation>Dieser Port ist nicht vorhanden</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Neustart</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play while hold</source>
        <translation>Play while hold</translation>
    </message>
    <message>
        <source>Jump to next</source>
        <translation>Jump to next</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>Load Sound</source>
        <translation>Sound laden</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Laden</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;as...</source>
        <translation>Speichern &amp;als...</translation>
    </message>
    <message>
        <source>Preset Memory</source>
        <translation>Preset Speicher </translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>Abrufen</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Voriges</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächstes</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>Global Playback Control</source>
        <translation>Globale Wiedergabe Steuerung</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Output Device/Channel:</source>
        <translation>Ausgangsgerät/Kanal:</translation>
    </message>
    <message>
        <source>Channel Info</source>
        <translation>Kanal Info</translation>
    </message>
    <message>
        <source>Surround Destination:</source>
        <translation>Surround Zuordnung:</translation>
    </message>
    <message>
        <source>Fades</source>
        <translation>Blenden</translation>
    </message>
    <message>
        <source>Fade In active</source>
        <translation>Fade In aktiv</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>Curve:</source>
        <translation>Kurve:</translation>
    </message>
    <message>
        <source>Fade Out active</source>
        <translation>Fade Out aktiv</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effekte</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Text Reader</source>
        <translation>Text Anzeige</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete Row</source>
        <translation>Zeile löschen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Left/Right Margins</source>
        <translation>Abstand Links/Rechts</translation>
    </message>
    <message>
        <source>Top/Bottom Margins</source>
        <translation>Abstand Oben/Unten</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Page width</source>
        <translation>Seitenbreite</translation>
    </message>
    <message>
        <source>Do not print empty rows</source>
        <translation>Keine leeren Zeilen drucken</translation>
    </message>
    <message>
        <source>Enable Logging</source>
        <translation>Logging aktivieren</translation>
    </message>
    <message>
        <source>Input channel info</source>
        <translation>Kanal Info eingeben</translation>
    </message>
    <message>
        <source>Change color</source>
        <translation>Farbe ändern</translation>
    </message>
    <message>
        <source>Remove channel info</source>
        <translation>Kanal Info entfernen</translation>
    </message>
    <message>
        <source>Remove color</source>
        <translation>Farbe entfernen</translation>
    </message>
    <message>
        <source>Reset all info</source>
        <translation>Alle Info&apos;s entfernen</translation>
    </message>
    <message>
        <source>Reset all colors</source>
        <translation>Alle Farben entfernen</translation>
    </message>
    <message>
        <source>Cut sound</source>
        <translation>Sound ausschneiden</translation>
    </message>
    <message>
        <source>Copy sound</source>
        <translation>Sound kopieren</translation>
    </message>
    <message>
        <source>Insert sound before</source>
        <translation>Sound davor einfügen</translation>
    </message>
    <message>
        <source>Insert sound after</source>
        <translation>Sound danach einfügen</translation>
    </message>
    <message>
        <source>Insert new sound before</source>
        <translation>Neuen Sound davor einfügen</translation>
    </message>
    <message>
        <source>Insert new sound after</source>
        <translation>Neuen Sound danach einfügen</translation>
    </message>
    <message>
        <source>Load sound...</source>
        <translation>Sound laden</translation>
    </message>
    <message>
        <source>Remove sound</source>
        <translation>Sound entfernen</translation>
    </message>
    <message>
        <source>Remove all sounds</source>
        <translation>Alle Sounds entfernen</translation>
    </message>
    <message>
        <source>Set Start Offset</source>
        <translation>Start Offset einstellen</translation>
    </message>
    <message>
        <source>Remove Start Offset</source>
        <translation>Start Offset entfernen</translation>
    </message>
    <message>
        <source>Select multiple sounds</source>
        <translation>Multi Sound Auswahl</translation>
    </message>
    <message>
        <source>Change Font</source>
        <translation>Zeichensatz ändern</translation>
    </message>
    <message>
        <source>Edit Waveform</source>
        <translation>Wellenform bearbeiten</translation>
    </message>
    <message>
        <source>Cut Preset</source>
        <translation>Preset ausschneiden</translation>
    </message>
    <message>
        <source>Copy Preset</source>
        <translation>Preset kopieren</translation>
    </message>
    <message>
        <source>Insert Preset before</source>
        <translation>Preset davor einfügen</translation>
    </message>
    <message>
        <source>Insert Preset after</source>
        <translation>Preset danach einfügen</translation>
    </message>
    <message>
        <source>Insert new Preset before</source>
        <translation>Neues Preset davor einfügen</translation>
    </message>
    <message>
        <source>Insert new Preset after</source>
        <translation>Neues Preset danach einfügen</translation>
    </message>
    <message>
        <source>Add Preset</source>
        <translation>Preset hinzufügen</translation>
    </message>
    <message>
        <source>Save Preset</source>
        <translation>Preset speichern</translation>
    </message>
    <message>
        <source>Rename Preset</source>
        <translation>Preset umbenennen</translation>
    </message>
    <message>
        <source>Remove Preset</source>
        <translation>Preset entfernen</translation>
    </message>
    <message>
        <source>Remove all Presets</source>
        <translation>Alle Presets entfernen</translation>
    </message>
    <message>
        <source>Remove all sounds from this page</source>
        <translation>Alle Sounds auf dieser Seite entfernen</translation>
    </message>
    <message>
        <source>Font color</source>
        <translation>Zeichensatz Farbe</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Hintergrund Farbe</translation>
    </message>
    <message>
        <source>Font bold</source>
        <translation>Zeichensatz Fett</translation>
    </message>
    <message>
        <source>Reset colors</source>
        <translation>Farben zurücksetzen</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Anmerkungen</translation>
    </message>
    <message>
        <source>Selected PLAY group for this channel</source>
        <translation>PLAY-Gruppen Auswahl für diesen Kanal</translation>
    </message>
    <message>
        <source>Puts this channel in a PLAY group</source>
        <translation>Legt den Kanal in eine PLAY Gruppe</translation>
    </message>
    <message>
        <source>Selected STOP group for this channel</source>
        <translation>STOP-Gruppen Auswahl für diesen Kanal</translation>
    </message>
    <message>
        <source>Puts this channel in a STOP group</source>
        <translation>Legt den Kanal in eine STOP Gruppe</translation>
    </message>
    <message>
        <source>Restarts the sound when you hit PLAY</source>
        <translation>Spielt den Sound immer ab Anfang beim Betätigen von PLAY</translation>
    </message>
    <message>
        <source>Loops a sound until you hit STOP</source>
        <translation>Spielt den Sound in einer Schleife</translation>
    </message>
    <message>
        <source>Stops the sound but keeps the actual position</source>
        <translation>Stoppt den Sound und behält die aktuelle Position</translation>
    </message>
    <message>
        <source>Plays a sound as long as you hold down PLAY</source>
        <translation>Spielt den Sound solange PLAY gedrückt bleibt</translation>
    </message>
    <message>
        <source>Jumps to the next sound in the list</source>
        <translation>Springt zum nächsten Sound in der Liste</translation>
    </message>
    <message>
        <source>Changes the actual Play position</source>
        <translation>Verändert die aktuelle Abspielposition</translation>
    </message>
    <message>
        <source>Shows the length of the sound or countdown</source>
        <translation>Zeigt Länge des gewählten Sounds oder Countdown</translation>
    </message>
    <message>
        <source>The actual Play position</source>
        <translation>Die aktuelle Abspielposition</translation>
    </message>
    <message>
        <source>Selects a new sound for the channel (right mousebutton for options)</source>
        <translation>Wählt einen neuen Sound für den Kanal (rechte Maustaste zeigt weitere Funktionen)</translation>
    </message>
    <message>
        <source>Loads a sound into the Sound List (left mousebutton opens standard dialog, right mousebutton opens preview dialog)</source>
        <translation>Lädt zusätzliche Sounds in die Liste (linke Maustaste öffnet Standard Dialog, rechte Maustaste öffnet Vorhören Dialog)</translation>
    </message>
    <message>
        <source>Starts the sound automatically when you select the next Preset</source>
        <translation>Startet den Sound automatisch beim Wechsel des Presets</translation>
    </message>
    <message>
        <source>Activates the &apos;Global Playback Control&apos; mode</source>
        <translation>Aktiviert den &apos;Globale Wiedergabe Steuerung&apos; Modus</translation>
    </message>
    <message>
        <source>Plays, pauses or stops the sound</source>
        <translation>Startet, pausiert oder stoppt den Sound</translation>
    </message>
    <message>
        <source>Loads a new playlist</source>
        <translation>Lädt eine neue Playlist in den Preset Speicher</translation>
    </message>
    <message>
        <source>Save current playlist as...</source>
        <translation>Speichert die aktuelle Playlist unter neuem Namen</translation>
    </message>
    <message>
        <source>Saves current playlist</source>
        <translation>Speichert die aktuelle Playlist</translation>
    </message>
    <message>
        <source>Info...</source>
        <translation>Info...</translation>
    </message>
    <message>
        <source>Displays/selects Presets from the playlist (right mousebutton for options)</source>
        <translation>Zeigt die Presets der geladenen Playlist (rechte Maustaste zeigt weitere Funktionen)</translation>
    </message>
    <message>
        <source>Reloads the actual Preset (or use Enter)</source>
        <translation>Lädt das angewählte Preset (oder Enter benutzen)</translation>
    </message>
    <message>
        <source>Adds a new Preset to the playlist</source>
        <translation>Fügt eine neues Preset zur Playlist hinzu</translation>
    </message>
    <message>
        <source>Initialises Preset Memory etc.</source>
        <translation>Initialisierung von Preset Speicher etc.</translation>
    </message>
    <message>
        <source>Selects (and plays) the previous Preset in the list (or use the Minus button)</source>
        <translation>Wählt (und spielt) das vorige Preset der Playlist (oder die Minus Taste benutzen)</translation>
    </message>
    <message>
        <source>Selects (and plays) the next Preset in the list (or use the Plus button)</source>
        <translation>Wählt (und spielt) das nächste Preset der Playlist (oder die Plus Taste benutzen)</translation>
    </message>
    <message>
        <source>Winds all autostart sounds backward by a pre-defined number of seconds</source>
        <translation>Spult alle Autostart Sounds um die eingestellte Zeit zurück</translation>
    </message>
    <message>
        <source>Winds all autostart sounds forward by a pre-defined number of seconds</source>
        <translation>Spult alle Autostart Sounds um die eingestellte Zeit vor</translation>
    </message>
    <message>
        <source>Plays/Continues the Preset from the actual position</source>
        <translation>Startet das Preset ab der aktuellen Abspielposition</translation>
    </message>
    <message>
        <source>Stops all currently playing sounds</source>
        <translation>Stoppt alle zur Zeit spielenden Sounds</translation>
    </message>
    <message>
        <source>Repeats from the position that was selected with &lt;&lt; or &gt;&gt;</source>
        <translation>Wiederholt ab der mit &lt;&lt; &gt;&gt; eingestellten Zeitposition</translation>
    </message>
    <message>
        <source>Lists all previously used Playlists</source>
        <translation>Listet alle zuvor benutzten Playlisten</translation>
    </message>
    <message>
        <source>Selects the physical output for this channel</source>
        <translation>Wählt den physikalischen Ausgang für diesen Kanal</translation>
    </message>
    <message>
        <source>Selects Channel 1 - 32</source>
        <translation>Selektiert Kanal 1 - 32</translation>
    </message>
    <message>
        <source>Opens the Options menu</source>
        <translation>Öffnet das Menü für Programmeinstellungen</translation>
    </message>
    <message>
        <source>Opens the Tool Dialog (CD Ripping and Archiving)</source>
        <translation>Öffnet den Tools Dialog (CD Ripping und Archivierung)</translation>
    </message>
    <message>
        <source>Opens the Text Reader window</source>
        <translation>Öffnet das Text Reader Fenster</translation>
    </message>
    <message>
        <source>Opens the Touchscreen interface</source>
        <translation>Öffnet die Touchscreen Oberfläche</translation>
    </message>
    <message>
        <source>Closes the application</source>
        <translation>Programm beenden</translation>
    </message>
    <message>
        <source>Opens the PDF manual</source>
        <translation>Öffnet die PDF Bedienungsanleitung</translation>
    </message>
    <message>
        <source>Output Device Channels: </source>
        <translation>Ausgangsgerät Kanäle: </translation>
    </message>
    <message>
        <source>File Bits: </source>
        <translation>Datei Bits: </translation>
    </message>
    <message>
        <source>File Channels: </source>
        <translation>Datei Kanäle: </translation>
    </message>
    <message>
        <source>File Samplerate: </source>
        <translation>Datei Samplerate: </translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Input channel info...</source>
        <translation>Kanal Information eingeben...</translation>
    </message>
    <message>
        <source>Log (active)</source>
        <translation>Log (aktiviert)</translation>
    </message>
    <message>
        <source>All audio files </source>
        <translation>Alle Audio-Dateien </translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>WAVE files (*.wav)</source>
        <translation>WAVE Dateien (*.wav)</translation>
    </message>
    <message>
        <source>AIFF files (*.aif)</source>
        <translation>AIFF Dateien (*.aif)</translation>
    </message>
    <message>
        <source>MP1/MP2 files (*.mp1 *.mp2)</source>
        <translation>MP1/MP2 Dateien (*.mp1 *.mp2)</translation>
    </message>
    <message>
        <source>MP3 files (*.mp3)</source>
        <translation>MP3 Dateien (*.mp3)</translation>
    </message>
    <message>
        <source>OGG VORBIS files (*.ogg)</source>
        <translation>OGG VORBIS Dateien (*.ogg)</translation>
    </message>
    <message>
        <source>Windows Media Audio files (*.wma)</source>
        <translation>Windows Media Audio Dateien (*.wma)</translation>
    </message>
    <message>
        <source>Open Soundfile(s)</source>
        <translation>Sound Datei(en) öffnen</translation>
    </message>
    <message>
        <source>The specified file: </source>
        <translation>Die angegebene Datei: </translation>
    </message>
    <message>
        <source>does not exist!</source>
        <translation>ist nicht vorhanden!</translation>
    </message>
    <message>
        <source>Error while loading soundfile</source>
        <translation>Fehler beim Laden von Sound Datei</translation>
    </message>
    <message>
        <source>Audio engine error while loading:</source>
        <translation>Audio Engine Fehler beim Laden von:</translation>
    </message>
    <message>
        <source>The file is not in one of the formats Lumora reads: WAVE, AIFF, MP1, MP2, MP3, OGG VORBIS and Windows Media Audio.</source>
        <translation>Die Datei hat keines der Formate, die Lumora liest: WAVE, AIFF, MP1, MP2, MP3, OGG VORBIS und Windows Media Audio.</translation>
    </message>
    <message>
        <source>The file is damaged: its name says %1, a format Lumora reads, but what it holds cannot be decoded. Replace it with an intact copy of the sound.</source>
        <translation>Die Datei ist beschädigt: Ihr Name sagt %1, ein Format, das Lumora liest, doch ihr Inhalt lässt sich nicht dekodieren. Ersetzen Sie sie durch eine unbeschädigte Kopie des Sounds.</translation>
    </message>
    <message>
        <source>Channel </source>
        <translation>Kanal </translation>
    </message>
    <message>
        <source>Stereo routing not allowed for Mono sounds!</source>
        <translation>Stereo Zuweisung nicht erlaubt für Mono Sounds!</translation>
    </message>
    <message>
        <source>Mono routing not allowed for Stereo sounds!</source>
        <translation>Mono Zuweisung nicht erlaubt für Stereo Sounds!</translation>
    </message>
    <message>
        <source>Routing Error</source>
        <translation>Zuweisungsfehler</translation>
    </message>
    <message>
        <source>Channel Error</source>
        <translation>Audiokanal Fehler</translation>
    </message>
    <message>
        <source>An error occured while setting the Surround destination!</source>
        <translation>Ein Fehler trat auf, bei dem Versuch den Surround Ausgang zu ändern!</translation>
    </message>
    <message>
        <source>The selected Sound Device may not support the setting:</source>
        <translation>Das Soundwiedergabe Gerät unterstützt möglicherweise nicht die Einstellung:</translation>
    </message>
    <message>
        <source>The sound will be reloaded with the default setting!</source>
        <translation>Der Sound wird mit der Standard Einstellung neu geladen!</translation>
    </message>
    <message>
        <source>The sound of channel %1 could not be loaded on the output device:</source>
        <translation>Der Sound von Kanal %1 konnte auf dem Ausgabegerät nicht geladen werden:</translation>
    </message>
    <message>
        <source>The channel has no sound loaded. Select its sound again or pick another device.</source>
        <translation>Der Kanal hat keinen Sound geladen. Den Sound erneut wählen oder ein anderes Gerät wählen.</translation>
    </message>
    <message>
        <source>Delete all Log entries ?</source>
        <translation>Alle Log Einträge löschen ? </translation>
    </message>
    <message>
        <source>Deleting rows is not possible</source>
        <translation>Das löschen von Zeilen ist nicht</translation>
    </message>
    <message>
        <source>while sounds are playing!</source>
        <translation> möglich, während Sounds spielen!</translation>
    </message>
    <message>
        <source>Delete row %1 ?</source>
        <translation>Zeile %1 löschen?</translation>
    </message>
    <message>
        <source>Log format (*.llg)</source>
        <translation>Log Format (*.llg)</translation>
    </message>
    <message>
        <source>Export ASCII Text (*.txt)</source>
        <translation>ASCII Text exportieren (*.txt)</translation>
    </message>
    <message>
        <source>Import ASCII Text (*.txt)</source>
        <translation>ASCII Text importieren (*.txt)</translation>
    </message>
    <message>
        <source>Save Log File</source>
        <translation>Log Datei speichern</translation>
    </message>
    <message>
        <source>Load Log File</source>
        <translation>Log Datei laden</translation>
    </message>
    <message>
        <source>File exists! Overwrite?</source>
        <translation>Datei schon vorhanden! Überschreiben?</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Datei Fehler</translation>
    </message>
    <message>
        <source>The Log file backup folder</source>
        <translation>Das Log Datei Verzeichnis</translation>
    </message>
    <message>
        <source>does not exist! Would you like to create this folder?</source>
        <translation>ist nicht vorhanden! Soll dieses Verzeichnis angelegt werden?</translation>
    </message>
    <message>
        <source>Directory Error</source>
        <translation>Directory Fehler</translation>
    </message>
    <message>
        <source>The folder could not be created: </source>
        <translation>Das Verzeichnis konnte nicht angelegt werden: </translation>
    </message>
    <message>
        <source>The printer could not be used.</source>
        <translation>Der Drucker konnte nicht benutzt werden.</translation>
    </message>
    <message>
        <source>The file is not a log file of this program.</source>
        <translation>Die Datei ist keine Log Datei dieses Programms.</translation>
    </message>
    <message>
        <source>The file has more than %1 rows or a cell longer than %2 characters.</source>
        <translation>Die Datei hat mehr als %1 Zeilen oder eine Zelle mit mehr als %2 Zeichen.</translation>
    </message>
    <message>
        <source>The file ends early: it is incomplete.</source>
        <translation>Die Datei endet zu früh: sie ist unvollständig.</translation>
    </message>
    <message>
        <source>Clipboard empty - no sound to insert</source>
        <translation>Clipboard leer - Kein Sound zum Einfügen vorhanden</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>USB-PIO has been connected!</source>
        <translation>USB-PIO wurde erkannt!</translation>
    </message>
    <message>
        <source>USB-PIO has been removed!</source>
        <translation>USB-PIO wurde entfernt!</translation>
    </message>
    <message>
        <source>No Wave Editor selected in Options/Sound List dialog!</source>
        <translation>Kein Wave Editor ausgewählt unter Einstellungen/Sound Liste!</translation>
    </message>
    <message>
        <source>The path information for the external Wave Editor is invalid!</source>
        <translation>Die Pfad Information für den externen Wave Editor ist ungültig!</translation>
    </message>
    <message>
        <source>File/Path Error</source>
        <translation>Datei/Pfad Fehler</translation>
    </message>
</context>
<context>
    <name>MidiDevices</name>
    <message>
        <source>No access to the selected MIDI device!</source>
        <translation>Das ausgewählte MIDI Gerät ist nicht ansprechbar!</translation>
    </message>
    <message>
        <source>(Device/cable not connected?)</source>
        <translation>(Gerät/Kabel nicht angeschlossen?)</translation>
    </message>
    <message>
        <source>MIDI Device Error</source>
        <translation>MIDI Geräte Fehler</translation>
    </message>
</context>
<context>
    <name>MidiPages</name>
    <message>
        <source>MIDI IN Device:</source>
        <translation>MIDI Eingangsgerät:</translation>
    </message>
    <message>
        <source>MIDI IN active</source>
        <translation>MIDI IN aktiv</translation>
    </message>
    <message>
        <source>MIDI OUT Device:</source>
        <translation>MIDI Ausgangsgerät:</translation>
    </message>
    <message>
        <source>MIDI OUT active</source>
        <translation>MIDI OUT aktiv</translation>
    </message>
    <message>
        <source>Display MIDI info in channels</source>
        <translation>MIDI Info im Kanal anzeigen</translation>
    </message>
    <message>
        <source>MTC active</source>
        <translation>MTC aktiv</translation>
    </message>
    <message>
        <source>Display MTC start cue in channel</source>
        <translation>MTC Start Cue im Kanal anzeigen</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Send &apos;MIDI PRG CHANGE&apos;</source>
        <translation>Sende &apos;MIDI PRG CHANGE&apos;</translation>
    </message>
    <message>
        <source>Receive &apos;MIDI PRG CHANGE&apos;</source>
        <translation>Empfange &apos;MIDI PRG CHANGE&apos;</translation>
    </message>
    <message>
        <source>Send/Receive Channel</source>
        <translation>Senden/Empfangen Kanal</translation>
    </message>
    <message>
        <source>MIDI Note/Playback Channel Assignment</source>
        <translation>MIDI Note/Playback Kanal Zuordnung</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>IN Channel</source>
        <translation>IN Kanal</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>OUT Channel</source>
        <translation>OUT Kanal</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Vorgabe</translation>
    </message>
    <message>
        <source>Note number selects sound</source>
        <translation>Noten Nummer wählt Sound aus</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste löschen</translation>
    </message>
</context>
<context>
    <name>NoticeHold</name>
    <message>
        <source>%1 problems came up; the System window lists each of them:</source>
        <translation>%1 Probleme sind aufgetreten; das System-Fenster führt jedes davon auf:</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... und %1 weitere.</translation>
    </message>
</context>
<context>
    <name>OVForm</name>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Overview layout files (*.lov)</source>
        <translation>Overview Layout Dateien (*.lov)</translation>
    </message>
    <message>
        <source>Load Overview Layout</source>
        <translation>Overview Layout laden</translation>
    </message>
    <message>
        <source>Save Overview Layout</source>
        <translation>Overview Layout speichern</translation>
    </message>
    <message>
        <source>File exists! Overwrite?</source>
        <translation>Datei schon vorhanden! Überschreiben?</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Datei Fehler</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Load Playlist...</source>
        <translation>Playlist laden...</translation>
    </message>
    <message>
        <source>Save Playlist...</source>
        <translation>Playlist speichern...</translation>
    </message>
    <message>
        <source>Save Playlist as...</source>
        <translation>Playlist speichern als...</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fenster schliessen</translation>
    </message>
    <message>
        <source>Load sound...</source>
        <translation>Sound laden...</translation>
    </message>
    <message>
        <source>Save Layout...</source>
        <translation>Layout speichern...</translation>
    </message>
    <message>
        <source>Load Layout...</source>
        <translation>Layout laden...</translation>
    </message>
    <message>
        <source>Reset Layout</source>
        <translation>Layout zurücksetzen</translation>
    </message>
    <message>
        <source>Save Preset</source>
        <translation>Preset speichern</translation>
    </message>
    <message>
        <source>Next Preset</source>
        <translation>Nächstes Preset</translation>
    </message>
    <message>
        <source>Previous Preset</source>
        <translation>Voriges Preset</translation>
    </message>
    <message>
        <source>Recall Preset</source>
        <translation>Preset abrufen</translation>
    </message>
    <message>
        <source>Add Preset</source>
        <translation>Preset hinzufügen</translation>
    </message>
    <message>
        <source>Rename Preset</source>
        <translation>Preset umbennen</translation>
    </message>
    <message>
        <source>Remove Preset</source>
        <translation>Preset entfernen</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Remove sound</source>
        <translation>Sound entfernen</translation>
    </message>
    <message>
        <source>Remove all sounds</source>
        <translation>Alle Sounds entfernen</translation>
    </message>
    <message>
        <source>Cut sound</source>
        <translation>Sound ausschneiden</translation>
    </message>
    <message>
        <source>Copy sound</source>
        <translation>Sound kopieren</translation>
    </message>
    <message>
        <source>Paste sound</source>
        <translation>Sound einfügen</translation>
    </message>
    <message>
        <source>Remove start offset</source>
        <translation>Start Offset entfernen</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Show Playback Progress</source>
        <translation>Wiedergabe Fortschritt anzeigen</translation>
    </message>
    <message>
        <source>Autosize Columns</source>
        <translation>Spalten automatisch anpassen</translation>
    </message>
    <message>
        <source>Change Font...</source>
        <translation>Zeichensatz ändern...</translation>
    </message>
    <message>
        <source>Window always on top</source>
        <translation>Fenster immer oben</translation>
    </message>
</context>
<context>
    <name>Offsets</name>
    <message>
        <source>Clear this Start-Offset Preset?</source>
        <translation>Dieses Start-Offset Preset löschen?</translation>
    </message>
    <message>
        <source>Clear Preset</source>
        <translation>Preset löschen</translation>
    </message>
    <message>
        <source>Sound Offsets: Channel </source>
        <translation>Sound Offsets: Kanal </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schliessen</translation>
    </message>
    <message>
        <source>Jump to changed offsets</source>
        <translation>Springe zu geänderten Offsets</translation>
    </message>
    <message>
        <source>Playback Control</source>
        <translation>Wiedergabe Kontrolle</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>[Hrs : Min : Sec : MSec]</source>
        <translation>[Std : Min : Sec : MSek]</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Milliseconds</source>
        <translation>Millisekunden</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Save Preset</source>
        <translation>Preset speichern</translation>
    </message>
    <message>
        <source>Load Preset</source>
        <translation>Preset laden</translation>
    </message>
    <message>
        <source>Cue at:</source>
        <translation>Cue bei:</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Save all settings and close the dialog</source>
        <translation>Alle Einstellungen speichern und Dialog schliessen</translation>
    </message>
    <message>
        <source>OFF (no function assigned)</source>
        <translation>AUS (keine Funktion gewählt)</translation>
    </message>
    <message>
        <source>PLAY/STOP Channel </source>
        <translation>START/STOP Kanal </translation>
    </message>
    <message>
        <source>STOP All Channels</source>
        <translation>STOP alle Kanäle</translation>
    </message>
    <message>
        <source>Next Preset</source>
        <translation>Nächstes Preset</translation>
    </message>
    <message>
        <source>Previous Preset</source>
        <translation>Voriges Preset</translation>
    </message>
    <message>
        <source>Recall Preset</source>
        <translation>Preset Abrufen</translation>
    </message>
    <message>
        <source>Pause Preset</source>
        <translation>Preset Pause</translation>
    </message>
    <message>
        <source>Rollback Preset</source>
        <translation>Preset Zurückspulen</translation>
    </message>
    <message>
        <source>Roll FWD Preset</source>
        <translation>Preset Vorspulen</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Select next channel</source>
        <translation>Nächsten Kanal auswählen</translation>
    </message>
    <message>
        <source>Select previous channel</source>
        <translation>Vorigen Kanal auswählen</translation>
    </message>
    <message>
        <source>Select next sound</source>
        <translation>Nächsten Sound auswählen</translation>
    </message>
    <message>
        <source>Select previous sound</source>
        <translation>Vorigen Sound auswählen</translation>
    </message>
    <message>
        <source>Default Playlist File</source>
        <translation>Vorgabe Playlist Datei</translation>
    </message>
    <message>
        <source>File does not exist!</source>
        <translation>Datei ist nicht vorhanden!</translation>
    </message>
    <message>
        <source>Default Playlist Directory</source>
        <translation>Vorgabe Playlist Verzeichnis</translation>
    </message>
    <message>
        <source>is not a valid pathname!</source>
        <translation>ist kein gültiger Pfadname!</translation>
    </message>
    <message>
        <source>Default Sound Directory</source>
        <translation>Vorgabe Sound Verzeichnis</translation>
    </message>
    <message>
        <source>FTP List full.</source>
        <translation>FTP Liste voll.</translation>
    </message>
    <message>
        <source> entries used!</source>
        <translation> Einträge benutzt!</translation>
    </message>
    <message>
        <source>List Error</source>
        <translation>Listenfehler</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Select Default Playlist</source>
        <translation>Vorgabe Playlist auswählen</translation>
    </message>
    <message>
        <source>Playlist files (*.lum)</source>
        <translation>Playlist Dateien (*.lum)</translation>
    </message>
    <message>
        <source>Reset all colors to their default values?</source>
        <translation>Alle Farben auf die Standardwerte zurücksetzen?</translation>
    </message>
    <message>
        <source>PLAY button color</source>
        <translation>PLAY Button Farbe</translation>
    </message>
    <message>
        <source>Following Error has occured: </source>
        <translation>Folgender Fehler ist aufgetreten: </translation>
    </message>
    <message>
        <source>Network Path/Drive [ </source>
        <translation>Netzwerk Pfad/Laufwerk [ </translation>
    </message>
    <message>
        <source> ] is not accessible!</source>
        <translation> ] ist nicht erreichbar!</translation>
    </message>
    <message>
        <source>The Pathname [ </source>
        <translation>Die Pfadangabe [ </translation>
    </message>
    <message>
        <source> ] is wrong!</source>
        <translation> ] ist fehlerhaft!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Playback Sample Rate</source>
        <translation>Wiedergabe Sample Rate</translation>
    </message>
    <message>
        <source>Internal Bit Resolution</source>
        <translation>Interne Bit Auflösung</translation>
    </message>
    <message>
        <source>Remove clicks on sound start</source>
        <translation>Klicks bei Soundstart verhindern</translation>
    </message>
    <message>
        <source>Default Volume</source>
        <translation>Vorgabe Lautstärke</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Buffer Size</source>
        <translation>Buffer Grösse</translation>
    </message>
    <message>
        <source>Preload Size</source>
        <translation>Preload Grösse</translation>
    </message>
    <message>
        <source>Output Device List</source>
        <translation>Ausgangsgeräte Liste</translation>
    </message>
    <message>
        <source>Don&apos;t list &apos;emulated&apos; sound devices</source>
        <translation>Keine &apos;emulierten&apos; Ausgangsgeräte auflisten</translation>
    </message>
    <message>
        <source>List first stereo pair only</source>
        <translation>Nur erstes Stereo Paar auflisten</translation>
    </message>
    <message>
        <source>Select Output Devices</source>
        <translation>Ausgangsgeräte Auswahl</translation>
    </message>
    <message>
        <source>by name</source>
        <translation>durch Name</translation>
    </message>
    <message>
        <source>by number</source>
        <translation>durch Nummer</translation>
    </message>
    <message>
        <source>Preview Channel</source>
        <translation>Vorhörkanal</translation>
    </message>
    <message>
        <source>Output Device:</source>
        <translation>Ausgangsgerät:</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>Lautstärke:</translation>
    </message>
    <message>
        <source>Program Options</source>
        <translation>Programm Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schliessen</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <source>Output Devices</source>
        <translation>Ausgangsgeräte</translation>
    </message>
    <message>
        <source>Sound List</source>
        <translation>Sound Liste</translation>
    </message>
    <message>
        <source>MIDI Setup</source>
        <translation>MIDI Einstellungen</translation>
    </message>
    <message>
        <source>MIDI Assign</source>
        <translation>MIDI Zuweisung</translation>
    </message>
    <message>
        <source>LD-1 Display Setup</source>
        <translation>LD-1 Display Einstellungen</translation>
    </message>
    <message>
        <source>FTP List</source>
        <translation>FTP Liste</translation>
    </message>
    <message>
        <source>Adress:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Verzeichnis:</translation>
    </message>
    <message>
        <source>New entry</source>
        <translation>Neuer Eintrag</translation>
    </message>
    <message>
        <source>Save entry</source>
        <translation>Eintrag speichern</translation>
    </message>
    <message>
        <source>Delete entry</source>
        <translation>Eintrag löschen</translation>
    </message>
    <message>
        <source>Display path and file extensions in Sound List</source>
        <translation>Pfad und Dateiendung in Sound Liste anzeigen</translation>
    </message>
    <message>
        <source>Default Sound Directory:</source>
        <translation>Vorgabe Sound Verzeichnis:</translation>
    </message>
    <message>
        <source>Select...</source>
        <translation>Auswahl...</translation>
    </message>
    <message>
        <source>External Wave Editor Path:</source>
        <translation>Externer Wave Editor Pfad:</translation>
    </message>
    <message>
        <source>Copy Sounds including offsets</source>
        <translation>Sounds zusammen mit Offsets kopieren</translation>
    </message>
    <message>
        <source>Save changes before switching Presets</source>
        <translation>Änderungen abspeichern vor Preset Wechsel</translation>
    </message>
    <message>
        <source>Ignore Autostarts when loading new Playlist</source>
        <translation>Autostarts beim Laden von Playlist ignorieren</translation>
    </message>
    <message>
        <source>Display a message when sounds are missing</source>
        <translation>Warnung bei fehlenden Sounds</translation>
    </message>
    <message>
        <source>Global rollback time in seconds (5 - 60 sec.)</source>
        <translation>Globale Rückspulzeit in Sekunden (5 - 60 Sek.)</translation>
    </message>
    <message>
        <source>Load previous playlist(s) when program starts</source>
        <translation>Zuletzt benutzte Playlist(en) bei Programmstart laden</translation>
    </message>
    <message>
        <source>Default Playlist:</source>
        <translation>Vorgabe Playlist:</translation>
    </message>
    <message>
        <source>Default Playlist Directory:</source>
        <translation>Vorgabe Playlist Verzeichnis:</translation>
    </message>
    <message>
        <source>Enable Logging</source>
        <translation>Logging aktivieren</translation>
    </message>
    <message>
        <source>Channel &apos;Restart&apos; creates new Log entry</source>
        <translation>Kanal &apos;Restart&apos; erzeugt neuen Log Eintrag</translation>
    </message>
    <message>
        <source>Channel &apos;Resume&apos; creates new Log entry</source>
        <translation>Kanal &apos;Resume&apos; erzeugt neuen Log Eintrag</translation>
    </message>
    <message>
        <source>Show warning when Log list is not empty</source>
        <translation>Warnung anzeigen, wenn Log Liste Daten enthält</translation>
    </message>
    <message>
        <source>Backup Log file when Log list is not empty</source>
        <translation>Log Datei sichern, wenn Log Liste Daten enthält</translation>
    </message>
    <message>
        <source>Log backup directory:</source>
        <translation>Log Backup Verzeichnis:</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Show Tooltips</source>
        <translation>Tooltips anzeigen</translation>
    </message>
    <message>
        <source>Duration display shows countdown</source>
        <translation>Anzeige von Countdown statt Soundlänge</translation>
    </message>
    <message>
        <source>Resizing</source>
        <translation>Grössenanpassung</translation>
    </message>
    <message>
        <source>On</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>PLAY Button Color</source>
        <translation>PLAY Button Farbe</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Ende:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Stopp:</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Flash</source>
        <translation>Blinken</translation>
    </message>
    <message>
        <source>Default colors</source>
        <translation>Vorgabe Farben</translation>
    </message>
    <message>
        <source>Show &apos;End&apos; signal</source>
        <translation>&apos;Ende&apos; Signal anzeigen</translation>
    </message>
    <message>
        <source>&apos;End&apos; signal range in seconds:</source>
        <translation>&apos;Ende&apos; Signal Bereich in Sekunden:</translation>
    </message>
    <message>
        <source>Show Touch Screen on start up</source>
        <translation>Touch Screen nach Start anzeigen</translation>
    </message>
    <message>
        <source>TFT Resolution</source>
        <translation>TFT Auflösung</translation>
    </message>
    <message>
        <source>Play Buttons</source>
        <translation>Play Tasten</translation>
    </message>
    <message>
        <source>Display Numbers and Names</source>
        <translation>Nummer und Namen anzeigen</translation>
    </message>
    <message>
        <source>Display Names only</source>
        <translation>Nur Namen anzeigen</translation>
    </message>
    <message>
        <source>Select Font and Colour</source>
        <translation>Zeichensatz und Farbe ändern</translation>
    </message>
    <message>
        <source>Dual View Setup</source>
        <translation>Dual View Einstellung</translation>
    </message>
</context>
<context>
    <name>PlaylistCommands</name>
    <message>
        <source>The specified file does not exist!</source>
        <translation>Die angegebene Datei ist nicht vorhanden!</translation>
    </message>
    <message>
        <source>The specified file could not be opened!</source>
        <translation>Die angegebene Datei konnte nicht geöffnet werden!</translation>
    </message>
    <message>
        <source>The specified file is not a Lumora playlist!</source>
        <translation>Die angegebene Datei ist keine Lumora Playlist!</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Datei Fehler</translation>
    </message>
    <message>
        <source>A preset is being recalled.</source>
        <translation>Ein Preset wird gerade geladen.</translation>
    </message>
    <message>
        <source>Please load the playlist again when it is done.</source>
        <translation>Bitte die Playlist danach erneut laden.</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Playlist files (*.lum)</source>
        <translation>Playlist Dateien (*.lum)</translation>
    </message>
    <message>
        <source>Save Playlist</source>
        <translation>Playlist speichern</translation>
    </message>
    <message>
        <source>Open Playlist</source>
        <translation>Playlist öffnen</translation>
    </message>
</context>
<context>
    <name>PlaylistReading</name>
    <message>
        <source>This Playlist exceeds the</source>
        <translation>Diese Playlist ist grösser als der</translation>
    </message>
    <message>
        <source>available Preset memory space!</source>
        <translation>reservierte Preset Speicher!</translation>
    </message>
    <message>
        <source>The specified file: </source>
        <translation>Die angegebene Datei: </translation>
    </message>
    <message>
        <source>does not exist!</source>
        <translation>ist nicht vorhanden!</translation>
    </message>
    <message>
        <source>The specified file does not exist!</source>
        <translation>Die angegebene Datei ist nicht vorhanden</translation>
    </message>
    <message>
        <source>Error while loading soundfile</source>
        <translation>Fehler beim Laden von Sound Datei</translation>
    </message>
    <message>
        <source>File or drive not found!</source>
        <translation>Datei oder Laufwerk nicht gefunden!</translation>
    </message>
    <message>
        <source>Error 52 while loading file</source>
        <translation>Fehler 52 beim Laden von Datei</translation>
    </message>
    <message>
        <source>, line %1</source>
        <translation>, Zeile %1</translation>
    </message>
</context>
<context>
    <name>PlaylistWriter</name>
    <message>
        <source>File exists! Overwrite?</source>
        <translation>Datei schon vorhanden! Überschreiben?</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Datei Fehler</translation>
    </message>
    <message>
        <source>Saving Playlist - please wait...</source>
        <translation>Playlist wird gespeichert - bitte warten...</translation>
    </message>
</context>
<context>
    <name>PresetListCommands</name>
    <message>
        <source>Clipboard empty - no Preset to insert</source>
        <translation>Clipboard leer - kein Preset zum Einfügen vorhanden</translation>
    </message>
    <message>
        <source>New Preset</source>
        <translation>Neues Preset</translation>
    </message>
    <message>
        <source>New name for this Preset...</source>
        <translation>Neuer Name für dieses Preset...</translation>
    </message>
    <message>
        <source>Delete all Presets from list</source>
        <translation>Alle Presets aus der Liste löschen</translation>
    </message>
</context>
<context>
    <name>QColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QFontDialog</name>
    <message>
        <source>Select Font</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RemotePortPage</name>
    <message>
        <source>Remote LR-1</source>
        <translation>Remote LR-1</translation>
    </message>
    <message>
        <source>Remote LR-2</source>
        <translation>Remote LR-2</translation>
    </message>
    <message>
        <source>Send ACK&apos;s</source>
        <translation>ACK&apos;s senden</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Enable RS-232</source>
        <translation>RS-232 aktivieren</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modus:</translation>
    </message>
</context>
<context>
    <name>SceneMemory</name>
    <message>
        <source>Preset memory full (%1 entries used)</source>
        <translation>Preset Speicher voll (%1 Einträge benutzt)</translation>
    </message>
    <message>
        <source>Memory Error</source>
        <translation>Memory Fehler</translation>
    </message>
    <message>
        <source>New Preset</source>
        <translation>Neues Preset</translation>
    </message>
    <message>
        <source>Delete this Preset from the list</source>
        <translation>Dieses Preset aus der Liste löschen</translation>
    </message>
    <message>
        <source>Saving Preset - please wait...</source>
        <translation>Preset wird gespeichert - bitte warten...</translation>
    </message>
</context>
<context>
    <name>SceneRecall</name>
    <message>
        <source>Loading Preset - please wait...</source>
        <translation>Preset wird geladen - bitte warten...</translation>
    </message>
</context>
<context>
    <name>ShowErrorMessage</name>
    <message>
        <source>Error </source>
        <translation>Fehler </translation>
    </message>
    <message>
        <source>reported in module &apos;</source>
        <translation>aufgetreten in Modul &apos;</translation>
    </message>
</context>
<context>
    <name>ShutDown</name>
    <message>
        <source>Quit Lumora and exit ?</source>
        <translation>Möchten Sie Lumora beenden ?</translation>
    </message>
    <message>
        <source>The log list still contains log entries! Would you like to save them?</source>
        <translation>Die Log-Liste enthält noch Daten! Wollen Sie diese abspeichern?</translation>
    </message>
    <message>
        <source>- Select [Yes], if you want to save the log list now.</source>
        <translation>- Wählen Sie [Ja], wenn Sie die Log Daten abspeichern möchten.</translation>
    </message>
    <message>
        <source>- Select [No], if you don&apos;t want to save the log list.</source>
        <translation>- Wählen Sie [Nein], wenn Sie die Log Daten nicht speichern möchten.</translation>
    </message>
</context>
<context>
    <name>SystemWindow</name>
    <message>
        <source>Lumora System Messages</source>
        <translation>Lumora System Meldungen</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Immer oben</translation>
    </message>
    <message>
        <source>Show Audio Messages</source>
        <translation>Audio Meldungen zeigen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schliessen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>TextReader</name>
    <message>
        <source>Would you like to create a new text ?</source>
        <translation>Möchten Sie einen neuen Text anlegen ?</translation>
    </message>
    <message>
        <source>Would you like to delete this text ?</source>
        <translation>Möchten Sie diesen Text löschen ?</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>RTF files (*.rtf)</source>
        <translation>RTF Dateien (*.rtf)</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Text Dateien (*.txt)</translation>
    </message>
    <message>
        <source>Load Text File...</source>
        <translation>Text Datei laden...</translation>
    </message>
    <message>
        <source>File not found!</source>
        <translation>Datei nicht gefunden!</translation>
    </message>
    <message>
        <source>Load Error</source>
        <translation>Lade Fehler</translation>
    </message>
    <message>
        <source>Only rich text (.rtf) and text (.txt) files can be used as a script.</source>
        <translation>Nur Rich-Text- (.rtf) und Text-Dateien (.txt) können als Text dienen.</translation>
    </message>
    <message>
        <source>Save Text File...</source>
        <translation>Text Datei speichern...</translation>
    </message>
    <message>
        <source>Only rich text (.rtf) and text (.txt) files can be saved.</source>
        <translation>Nur Rich-Text- (.rtf) und Text-Dateien (.txt) können gespeichert werden.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Datei Fehler</translation>
    </message>
    <message>
        <source>File exists! Overwrite?</source>
        <translation>Datei schon vorhanden! Überschreiben?</translation>
    </message>
    <message>
        <source>The text could not be printed.</source>
        <translation>Der Text konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>Search for...</source>
        <translation>Suche nach...</translation>
    </message>
    <message>
        <source>Search text not found!</source>
        <translation>Suchtext nicht gefunden!</translation>
    </message>
    <message>
        <source>The textfile (%1) associated with this Playlist could not be found!</source>
        <translation>Die mit dieser Playlist verknüpfte Text Datei (%1) wurde nicht gefunden!</translation>
    </message>
    <message>
        <source>Create new file</source>
        <translation>Neue Datei erzeugen</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Save file as ...</source>
        <translation>Datei speichern unter ...</translation>
    </message>
    <message>
        <source>Close file</source>
        <translation>Datei schliessen</translation>
    </message>
    <message>
        <source>Print Text</source>
        <translation>Text drucken</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Cut range</source>
        <translation>Bereich ausschneiden</translation>
    </message>
    <message>
        <source>Copy range</source>
        <translation>Bereich kopieren</translation>
    </message>
    <message>
        <source>Paste range</source>
        <translation>Bereich einfügen</translation>
    </message>
    <message>
        <source>Delete range</source>
        <translation>Bereich löschen</translation>
    </message>
    <message>
        <source>Find text</source>
        <translation>Text suchen</translation>
    </message>
    <message>
        <source>Change Font</source>
        <translation>Zeichensatz auswählen</translation>
    </message>
    <message>
        <source>Text bold</source>
        <translation>Text fett</translation>
    </message>
    <message>
        <source>Text italic</source>
        <translation>Text kursiv</translation>
    </message>
    <message>
        <source>Text underlined</source>
        <translation>Text unterstrichen</translation>
    </message>
    <message>
        <source>Text left aligned</source>
        <translation>Text linksbündig</translation>
    </message>
    <message>
        <source>Text centred</source>
        <translation>Text zentriert</translation>
    </message>
    <message>
        <source>Text right aligned</source>
        <translation>Text rechtbündig</translation>
    </message>
    <message>
        <source>Close Text Reader</source>
        <translation>Text Anzeige schliessen</translation>
    </message>
    <message>
        <source>Text Reader</source>
        <translation>Text Anzeige</translation>
    </message>
    <message>
        <source>Preset Memory</source>
        <translation>Preset Speicher</translation>
    </message>
    <message>
        <source>Save text position</source>
        <translation>Zeilen Position speichern</translation>
    </message>
    <message>
        <source>Paste sound info...</source>
        <translation>Sound Information einfügen...</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Close</source>
        <translation>Schliessen</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Archivierung</translation>
    </message>
    <message>
        <source>CD Ripping</source>
        <translation>CD auslesen</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>Datei Liste</translation>
    </message>
    <message>
        <source>File List for Backup</source>
        <translation>Datei Liste für Backup</translation>
    </message>
    <message>
        <source>Archive File List for Restore</source>
        <translation>Archiv Datei Liste für Restore</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>List Files</source>
        <translation>Dateien auflisten</translation>
    </message>
    <message>
        <source>Start Backup</source>
        <translation>Backup starten</translation>
    </message>
    <message>
        <source>Add File</source>
        <translation>Datei hinzufügen</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Datei entfernen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>List Archive</source>
        <translation>Archiv anzeigen</translation>
    </message>
    <message>
        <source>Start Restore</source>
        <translation>Restore starten</translation>
    </message>
    <message>
        <source>Restore to original folder</source>
        <translation>In Original Ordner wiederherstellen</translation>
    </message>
    <message>
        <source>Restore to other folder</source>
        <translation>In anderen Ordner wiederherstellen</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Target directory:</source>
        <translation>Ziel Verzeichnis:</translation>
    </message>
    <message>
        <source>Select...</source>
        <translation>Auswahl...</translation>
    </message>
    <message>
        <source>The setting could not be written</source>
        <translation>Die Einstellung konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Lumora File Archive (*.lfa)</source>
        <translation>Lumora File Archiv (*.lfa)</translation>
    </message>
    <message>
        <source>The file %1 allready exist!</source>
        <translation>Die Datei %1 ist bereits vorhanden! </translation>
    </message>
    <message>
        <source>Would you like to overwrite it?</source>
        <translation>Soll sie überschrieben werden?</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Datei Fehler</translation>
    </message>
    <message>
        <source>Load additional files for Backup...</source>
        <translation>Zusätzliche Dateien für Backup laden...</translation>
    </message>
    <message>
        <source>Would you like to cancel the Backup process?</source>
        <translation>Möchten Sie die Datensicherung abbrechen?</translation>
    </message>
    <message>
        <source>Would you like to cancel the Restore process?</source>
        <translation>Möchten Sie die Wiederherstellung abbrechen?</translation>
    </message>
    <message>
        <source>File Backup</source>
        <translation>Datei Backup</translation>
    </message>
    <message>
        <source>These sounds could not be loaded and are left out of the backup:</source>
        <translation>Diese Sounds konnten nicht geladen werden und fehlen im Backup:</translation>
    </message>
    <message>
        <source>File Restore</source>
        <translation>Datei Restore</translation>
    </message>
    <message>
        <source>No files selected!</source>
        <translation>Keine Dateien ausgewählt!</translation>
    </message>
    <message>
        <source>Backup Error</source>
        <translation>Backup Fehler</translation>
    </message>
    <message>
        <source>Please select a filename for the Backup Archive...</source>
        <translation>Bitte wählen Sie einen Datei Namen für die Backup Datei...</translation>
    </message>
    <message>
        <source>Backup finished, %1 files saved!</source>
        <translation>Datensicherung durchgeführt, %1 Dateien gesichert!</translation>
    </message>
    <message>
        <source>Load Archive Directory</source>
        <translation>Inhaltsverzeichnis von Sicherungsdatei laden</translation>
    </message>
    <message>
        <source>Directory Error</source>
        <translation>Verzeichnis Fehler</translation>
    </message>
    <message>
        <source>Backup finished, %1 files restored!</source>
        <translation>Datensicherung durchgeführt, %1 Dateien wiederhergestellt!</translation>
    </message>
    <message>
        <source>All soundfile references in &apos;%1&apos; have been relinked!</source>
        <translation>Alle Sounddatei Pfade der Playlist &apos;%1&apos; wurden angeglichen (Relinked)!</translation>
    </message>
    <message>
        <source>(More info can be found in the manual under &apos;Backup/Restore&apos;)</source>
        <translation>(Mehr Informationen hierzu im Handbuch unter &apos;Datensicherung&apos;)</translation>
    </message>
    <message>
        <source>The directoy </source>
        <translation>Das Verzeichnis </translation>
    </message>
    <message>
        <source> does not exist!</source>
        <translation> existiert nicht!</translation>
    </message>
    <message>
        <source>You must create it first</source>
        <translation>Sie müssen es erst erzeugen!</translation>
    </message>
    <message>
        <source>Unsafe path in archive: </source>
        <translation>Unsicherer Pfad im Archiv: </translation>
    </message>
    <message>
        <source>Not enough free space in </source>
        <translation>Nicht genug freier Speicherplatz in </translation>
    </message>
</context>
<context>
    <name>XKeys</name>
    <message>
        <source>&apos;Play&apos; button selects channel</source>
        <translation>&apos;Play&apos; Button wählt Kanal aus</translation>
    </message>
    <message>
        <source>Device info:</source>
        <translation>Geräteinformation:</translation>
    </message>
    <message>
        <source>Enable device</source>
        <translation>Gerät aktivieren</translation>
    </message>
    <message>
        <source>Error while activating X-Keys USB device!</source>
        <translation>Fehler bei Verbindung zum X-Keys USB Gerät!</translation>
    </message>
    <message>
        <source>Key Layout:</source>
        <translation>Tastenanordnung:</translation>
    </message>
    <message>
        <source>LED&apos;s on &apos;Stick&apos; always ON</source>
        <translation>LED&apos;s auf &apos;Stick&apos; immer AN</translation>
    </message>
    <message>
        <source>No X-Keys USB Device found!</source>
        <translation>Es wurde kein X-Keys USB Gerät gefunden!</translation>
    </message>
    <message>
        <source>No permission for %1: install packaging/udev/70-lumora-keypads.rules (see README) and plug the keypad in again.</source>
        <translation>Keine Berechtigung für %1: packaging/udev/70-lumora-keypads.rules installieren (siehe README) und das Keypad neu einstecken.</translation>
    </message>
    <message>
        <source>The X-Keys device has been disconnected!</source>
        <translation>Das X-Keys Gerät wurde entfernt!</translation>
    </message>
    <message>
        <source>Use LED&apos;s on &apos;Stick&apos; as &apos;Play&apos; indicators</source>
        <translation>LED&apos;s auf &apos;Stick&apos; als &apos;Play&apos; Signal benutzen</translation>
    </message>
    <message>
        <source>X-Keys USB Device</source>
        <translation>X-Keys USB Gerät</translation>
    </message>
    <message>
        <source>X-Keys USB Device Error</source>
        <comment>settings page</comment>
        <translation>X-Keys USB Gerät Fehler</translation>
    </message>
    <message>
        <source>X-Keys USB Device Error</source>
        <comment>unplugged</comment>
        <translation>X-Keys USB Geräte Fehler</translation>
    </message>
</context>
<context>
    <name>ld1::Panel</name>
    <message>
        <source>LD-1 Display COM Port Error</source>
        <translation>LD-1 Display COM Port Fehler</translation>
    </message>
    <message>
        <source>COM Port %1 does not exist</source>
        <translation>COM Port %1 ist nicht vorhanden</translation>
    </message>
    <message>
        <source>COM Port %1 is already in use</source>
        <translation>COM Port %1 ist bereits belegt</translation>
    </message>
    <message>
        <source>No Display connected at COM port %1</source>
        <translation>Kein Display angeschlossen an COM Port %1</translation>
    </message>
    <message>
        <source>Sound selection for channel </source>
        <translation>Sound Auswahl für Kanal </translation>
    </message>
    <message>
        <source> No sounds existing in list!</source>
        <translation> Keine Sounds vorhanden!</translation>
    </message>
    <message>
        <source>*** FILE ERROR ***</source>
        <translation>*** DATEI FEHLER ***</translation>
    </message>
    <message>
        <source>Load sound from disk for channel </source>
        <translation>Sound von Disk laden für Kanal </translation>
    </message>
    <message>
        <source>No sound files were found!</source>
        <translation>Keine Sound Dateien vorhanden!</translation>
    </message>
    <message>
        <source>Load Playlist from disk</source>
        <translation>Playlist von Disk laden</translation>
    </message>
    <message>
        <source>No playlist files were found!</source>
        <translation>Keine Playlist Dateien vorhanden!</translation>
    </message>
    <message>
        <source>Select Preset</source>
        <translation>Preset Auswahl</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>AN</translation>
    </message>
    <message>
        <source>Options for channel </source>
        <translation>Einstellungen für Kanal </translation>
    </message>
    <message>
        <source> (Page 1)</source>
        <translation> (Seite 1)</translation>
    </message>
    <message>
        <source> (Page 2)</source>
        <translation> (Seite 2)</translation>
    </message>
    <message>
        <source>Output Device: </source>
        <translation>Ausgangsgerät: </translation>
    </message>
    <message>
        <source>Sound Preview</source>
        <translation>Sound vorhören</translation>
    </message>
    <message>
        <source>Soundname  : </source>
        <translation>Soundname  : </translation>
    </message>
    <message>
        <source>Duration   : </source>
        <translation>Länge      : </translation>
    </message>
    <message>
        <source>Samplerate : </source>
        <translation>Samplerate : </translation>
    </message>
    <message>
        <source>Bits       : </source>
        <translation>Bits       : </translation>
    </message>
    <message>
        <source>Channels   : </source>
        <translation>Kanäle     : </translation>
    </message>
    <message>
        <source>Volume     : </source>
        <translation>Volume     : </translation>
    </message>
    <message>
        <source>&lt;- / -&gt; : move cursor</source>
        <translation>&lt;- / -&gt; : Cursor bewegen</translation>
    </message>
    <message>
        <source>+ / -   : change character</source>
        <translation>+ / -   : Zeichen ändern</translation>
    </message>
    <message>
        <source>Cancel  : close dialog</source>
        <translation>Cancel  : Abbrechen</translation>
    </message>
    <message>
        <source>Save Playlist as...</source>
        <translation>Playliste speichern als...</translation>
    </message>
    <message>
        <source>Enter   : save playlist</source>
        <translation>Enter   : Playlist speichern</translation>
    </message>
    <message>
        <source>Rename Preset</source>
        <translation>Preset Name ändern</translation>
    </message>
    <message>
        <source>Enter   : save name</source>
        <translation>Enter   : Name speichern</translation>
    </message>
    <message>
        <source>Loading Preset...</source>
        <translation>Preset wird geladen...</translation>
    </message>
    <message>
        <source>Loading Sound...</source>
        <translation>Sound wird geladen...</translation>
    </message>
    <message>
        <source>Saving Playlist...</source>
        <translation>Playlist wird gespeichert...</translation>
    </message>
    <message>
        <source>Logging = ON</source>
        <translation>Logging = AN</translation>
    </message>
    <message>
        <source>Logging = OFF</source>
        <translation>Logging = AUS</translation>
    </message>
    <message>
        <source>Would you like to remove</source>
        <comment>remove all</comment>
        <translation>Sollen alle Presets und</translation>
    </message>
    <message>
        <source>all presets and sounds?</source>
        <comment>remove all</comment>
        <translation>Sounds entfernt werden?</translation>
    </message>
    <message>
        <source>Enter = YES / Cancel = NO</source>
        <comment>remove all</comment>
        <translation>Enter = JA / Cancel = NEIN</translation>
    </message>
    <message>
        <source>Would you like to remove</source>
        <comment>remove preset</comment>
        <translation>Soll das gewählte Preset</translation>
    </message>
    <message>
        <source>the selected preset?</source>
        <comment>remove preset</comment>
        <translation>entfernt werden?</translation>
    </message>
    <message>
        <source>Enter = YES / Cancel = NO</source>
        <comment>remove preset</comment>
        <translation>Enter = JA / Cancel = NEIN</translation>
    </message>
    <message>
        <source>Would you like to remove</source>
        <comment>remove sound</comment>
        <translation>Soll dieser Sound aus der</translation>
    </message>
    <message>
        <source>this sound from the list?</source>
        <comment>remove sound</comment>
        <translation>Liste entfernt werden?</translation>
    </message>
    <message>
        <source>Enter = YES / Cancel = NO</source>
        <comment>remove sound</comment>
        <translation>Enter = JA / Cancel = NEIN</translation>
    </message>
    <message>
        <source>A Playlist with this name</source>
        <comment>overwrite</comment>
        <translation>Eine Playlist mit diesem Namen</translation>
    </message>
    <message>
        <source>already exists! Would you like</source>
        <comment>overwrite</comment>
        <translation>ist bereits vorhanden! Soll diese </translation>
    </message>
    <message>
        <source>to overwrite this Playlist?</source>
        <comment>overwrite</comment>
        <translation>Playlist überschrieben werden?</translation>
    </message>
    <message>
        <source>Enter = YES / Cancel = NO</source>
        <comment>overwrite</comment>
        <translation>Enter = JA / Cancel = NEIN</translation>
    </message>
    <message>
        <source>New Playlist </source>
        <translation>Neue Playlist </translation>
    </message>
</context>
<context>
    <name>Ld1Page</name>
    <message>
        <source>Display Brightness:</source>
        <translation>Display Helligkeit:</translation>
    </message>
    <message>
        <source>Enable Display</source>
        <translation>Display aktivieren</translation>
    </message>
    <message>
        <source>Show Progressbar</source>
        <translation>Fortschrittsbalken anzeigen</translation>
    </message>
    <message>
        <source>Show Countdown</source>
        <translation>Countdown anzeigen</translation>
    </message>
    <message>
        <source>Safety Mode</source>
        <translation>Sicherheitsmodus</translation>
    </message>
    <message>
        <source>Display Style</source>
        <translation>Display Darstellung</translation>
    </message>
    <message>
        <source>4 Channel Display</source>
        <translation>4 Kanal Anzeige</translation>
    </message>
    <message>
        <source>4 Channel Display (with Options)</source>
        <translation>4 Kanal Anzeige (mit Options)</translation>
    </message>
    <message>
        <source>8 Channel Display</source>
        <translation>8 Kanal Anzeige</translation>
    </message>
    <message>
        <source>8 Channel Display (with Preset List)</source>
        <translation>8 Kanal Anzeige (mit Preset Liste)</translation>
    </message>
    <message>
        <source>16 Channel Display</source>
        <translation>16 Kanal Anzeige</translation>
    </message>
    <message>
        <source>32 Channel Display</source>
        <translation>32 Kanal Anzeige</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>Zeit Format</translation>
    </message>
    <message>
        <source>Minutes : Seconds</source>
        <translation>Minuten : Sekunden</translation>
    </message>
    <message>
        <source>Hours : Minutes : Seconds</source>
        <translation>Stunden : Minuten : Sekunden</translation>
    </message>
</context>
</TS>
