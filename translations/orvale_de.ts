<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Alarm</name>
    <message>
        <source>Your alarm clock will ring every day at: %1</source>
        <translation>Ihr Wecker klingelt jeden Tag um: %1</translation>
    </message>
    <message>
        <source>Your alarm clock will ring at: %1 %2</source>
        <translation>Ihr Wecker klingelt am: %1 um %2</translation>
    </message>
    <message>
        <source>Please leave no spaces in DATE and TIME boxes. If you want alarm clock to ring every day, please enter the zeros in DATE box (i.e.:00.00.0000)!</source>
        <translation>Bitte lassen Sie in den Feldern DATUM und ZEIT keine Leerstellen. Soll der Wecker jeden Tag klingeln, geben Sie im Feld DATUM Nullen ein (also: 00.00.0000)!</translation>
    </message>
    <message>
        <source>Your alarm clock is ringing</source>
        <translation>Ihr Wecker klingelt</translation>
    </message>
</context>
<context>
    <name>ClockCheck</name>
    <message>
        <source>the system keeps the clock; Orvale checks only</source>
        <translation>das System hält die Uhr; Orvale prüft nur</translation>
    </message>
    <message>
        <source>right</source>
        <translation>richtig</translation>
    </message>
    <message>
        <source>%1 s slow</source>
        <translation>%1 s nach</translation>
    </message>
    <message>
        <source>%1 s fast</source>
        <translation>%1 s vor</translation>
    </message>
    <message>
        <source>no server selected</source>
        <translation>kein Server gewählt</translation>
    </message>
    <message>
        <source>no network</source>
        <translation>kein Netz</translation>
    </message>
    <message>
        <source>no server answered</source>
        <translation>kein Server hat geantwortet</translation>
    </message>
    <message>
        <source>no majority</source>
        <translation>keine Mehrheit</translation>
    </message>
    <message>
        <source>just now</source>
        <translation>gerade eben</translation>
    </message>
    <message>
        <source>no way to set the clock</source>
        <translation>keine Möglichkeit, die Uhr zu stellen</translation>
    </message>
    <message>
        <source>The PC clock is %1: more than 1000 seconds, so Orvale did not set it. Check it with &quot;Get Time&quot; and use &quot;Set Time&quot; if it is right.</source>
        <translation>Die PC-Uhr geht %1: mehr als 1000 Sekunden, daher hat Orvale sie nicht gestellt. Prüfen Sie sie mit „Zeit abfragen“ und wählen Sie „Zeit stellen“, wenn sie stimmt.</translation>
    </message>
    <message>
        <source>Clock not checked: no network (%1)</source>
        <translation>Uhr nicht geprüft: kein Netz (%1)</translation>
    </message>
    <message>
        <source>Clock check failed: %1%2</source>
        <translation>Prüfung der Uhr fehlgeschlagen: %1%2</translation>
    </message>
    <message>
        <source>Clock set, it was %1%2</source>
        <translation>Uhr gestellt, sie ging %1%2</translation>
    </message>
    <message>
        <source>Clock %1%2, not set: %3</source>
        <translation>Uhr geht %1%2, nicht gestellt: %3</translation>
    </message>
    <message>
        <source>Clock %1%2, not set: more than 1000 s</source>
        <translation>Uhr geht %1%2, nicht gestellt: mehr als 1000 s</translation>
    </message>
    <message>
        <source>Clock %1%2</source>
        <translation>Uhr geht %1%2</translation>
    </message>
    <message>
        <source>The PC clock is %1: more than a clock drifts since the last check (%2 s), so Orvale did not set it. The server may be wrong, or the clock was changed by hand or lost time in a sleep. Check it with &quot;Get Time&quot; and use &quot;Set Time&quot; if it is right.</source>
        <translation>Die PC-Uhr geht %1: mehr, als eine Uhr seit der letzten Prüfung abweichen kann (%2 s), daher hat Orvale sie nicht gestellt. Der Server kann falsch gehen, oder die Uhr wurde von Hand verstellt oder hat im Ruhezustand Zeit verloren. Prüfen Sie sie mit „Zeit abfragen“ und wählen Sie „Zeit stellen“, wenn sie stimmt.</translation>
    </message>
    <message>
        <source>Clock %1%2, not set: more than a clock drifts since the last check (%3 s)</source>
        <translation>Uhr geht %1%2, nicht gestellt: mehr, als eine Uhr seit der letzten Prüfung abweicht (%3 s)</translation>
    </message>
    <message>
        <source>not authenticated</source>
        <translation>nicht authentifiziert</translation>
    </message>
    <message>
        <source>authenticated</source>
        <translation>authentifiziert</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes ago</source>
        <comment>%n minute ago</comment>
        <translation>
            <numerusform>vor %n Minute</numerusform>
            <numerusform>vor %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <comment>%n hour ago</comment>
        <translation>
            <numerusform>vor %n Stunde</numerusform>
            <numerusform>vor %n Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <comment>%n day ago</comment>
        <translation>
            <numerusform>vor %n Tag</numerusform>
            <numerusform>vor %n Tagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n servers</source>
        <comment>%1 of %n server</comment>
        <translation>
            <numerusform>%1 von %n Server</numerusform>
            <numerusform>%1 von %n Servern</numerusform>
        </translation>
    </message>
    <message>
        <source>no clear majority</source>
        <translation>keine klare Mehrheit</translation>
    </message>
    <message>
        <source>Clock %1%2, not set: only %3 of the %4 servers listed agree</source>
        <translation>Uhr geht %1%2, nicht gestellt: nur %3 der %4 aufgeführten Server stimmen überein</translation>
    </message>
</context>
<context>
    <name>ClockRight</name>
    <message>
        <source>Under Wine this program does not set the clock: it is the Linux machine&apos;s own. Set it with the Linux program.</source>
        <translation>Unter Wine stellt dieses Programm die Uhr nicht: Es ist die Uhr des Linux-Rechners. Stellen Sie sie mit dem Linux-Programm.</translation>
    </message>
    <message>
        <source>Windows runs Orvale with the limited rights of User Account Control, and those do not include setting the clock.</source>
        <translation>Windows führt Orvale mit den eingeschränkten Rechten der Benutzerkontensteuerung aus, und zu denen gehört das Stellen der Uhr nicht.</translation>
    </message>
    <message>
        <source>Choose &quot;Set Time as administrator&quot; and confirm in the prompt, or run &quot;orvale time HOST --set&quot; from a command prompt run as administrator.</source>
        <translation>Wählen Sie „Als Administrator stellen“ und bestätigen Sie die Abfrage, oder führen Sie „orvale time HOST --set“ in einer Eingabeaufforderung aus, die als Administrator läuft.</translation>
    </message>
    <message>
        <source>This account may not set the clock: Windows gives the right to change the system time to administrators only.</source>
        <translation>Dieses Konto darf die Uhr nicht stellen: Windows gibt das Recht, die Systemzeit zu ändern, nur Administratoren.</translation>
    </message>
    <message>
        <source>Choose &quot;Set Time as administrator&quot; and give an administrator&apos;s name and password in the prompt, or ask an administrator to run &quot;orvale time HOST --set&quot; from a command prompt run as administrator.</source>
        <translation>Wählen Sie „Als Administrator stellen“ und geben Sie in der Abfrage Namen und Kennwort eines Administrators ein, oder bitten Sie einen Administrator, „orvale time HOST --set“ in einer Eingabeaufforderung auszuführen, die als Administrator läuft.</translation>
    </message>
    <message>
        <source>Even run as administrator, this account lacks the right to change the system time: a policy of this PC takes it away.</source>
        <translation>Auch als Administrator fehlt diesem Konto das Recht, die Systemzeit zu ändern: Eine Richtlinie dieses PCs entzieht es ihm.</translation>
    </message>
    <message>
        <source>Ask whoever manages this PC to give it back (Local Security Policy, &quot;Change the system time&quot;).</source>
        <translation>Bitten Sie die Verwaltung dieses PCs, es zurückzugeben (Lokale Sicherheitsrichtlinie, „Ändern der Systemzeit“).</translation>
    </message>
</context>
<context>
    <name>Compare</name>
    <message>
        <source>no answer</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <source>No server answered</source>
        <translation>Kein Server hat geantwortet</translation>
    </message>
    <message>
        <source>your clock is %1 s slow</source>
        <translation>Ihre Uhr geht %1 s nach</translation>
    </message>
    <message>
        <source>your clock is %1 s fast</source>
        <translation>Ihre Uhr geht %1 s vor</translation>
    </message>
    <message>
        <source>your clock is right (%1 s)</source>
        <translation>Ihre Uhr geht richtig (%1 s)</translation>
    </message>
    <message>
        <source>before the build date</source>
        <translation>vor dem Erstellungsdatum</translation>
    </message>
    <message>
        <source>too far from its reference clock</source>
        <translation>zu weit von seiner Referenzuhr entfernt</translation>
    </message>
    <message>
        <source>the clock was set meanwhile</source>
        <translation>die Uhr wurde inzwischen gestellt</translation>
    </message>
    <message numerus="yes">
        <source>No majority agrees: at most %1 of %n servers agree</source>
        <comment>No majority agrees: at most %1 of %n server agrees</comment>
        <translation>
            <numerusform>Keine Mehrheit: höchstens %1 von %n Server stimmt überein</numerusform>
            <numerusform>Keine Mehrheit: höchstens %1 von %n Servern stimmen überein</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n servers agree: %2</source>
        <comment>%1 of %n server agrees: %2</comment>
        <translation>
            <numerusform>%1 von %n Server stimmt überein: %2</numerusform>
            <numerusform>%1 von %n Servern stimmen überein: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No clear majority: %1 of %n servers agree on one offset, as many on another</source>
        <comment>No clear majority: %1 of %n server agrees on one offset, as many on another</comment>
        <translation>
            <numerusform>Keine klare Mehrheit: %1 von %n Server stimmt in einer Abweichung überein, ebenso viele in einer anderen</numerusform>
            <numerusform>Keine klare Mehrheit: %1 von %n Servern stimmen in einer Abweichung überein, ebenso viele in einer anderen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 (%2 of %n listed servers answered)</source>
        <comment>%1 (%2 of %n listed server answered)</comment>
        <translation>
            <numerusform>%1 (%2 des %n aufgeführten Servers hat geantwortet)</numerusform>
            <numerusform>%1 (%2 der %n aufgeführten Server haben geantwortet)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Compass</name>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>E</source>
        <translation>O</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
</context>
<context>
    <name>GetSet</name>
    <message>
        <source>Please select the host!</source>
        <translation>Bitte wählen Sie einen Server aus!</translation>
    </message>
    <message>
        <source>Error occured while trying connect to server, it can be coused by:<byte value="xd"/>1) You are not connected to the Internet;<byte value="xd"/>2) Selected server is busy;<byte value="xd"/>3) Selected server does not understand this command.</source>
        <translation>Beim Verbinden mit dem Server ist ein Fehler aufgetreten. Mögliche Ursachen:<byte value="xd"/>1) Sie sind nicht mit dem Internet verbunden;<byte value="xd"/>2) Der gewählte Server ist ausgelastet;<byte value="xd"/>3) Der gewählte Server versteht diesen Befehl nicht.</translation>
    </message>
    <message>
        <source>The PC clock was not set:</source>
        <translation>Die PC-Uhr wurde nicht gestellt:</translation>
    </message>
    <message>
        <source>The PC clock was not set at start-up: the server&apos;s time differs from it by more than 1000 seconds.<byte value="xd"/>Check the time shown and use &quot;Set Time&quot; if it is right.</source>
        <translation>Die PC-Uhr wurde beim Start nicht gestellt: Die Zeit des Servers weicht um mehr als 1000 Sekunden von ihr ab.<byte value="xd"/>Prüfen Sie die angezeigte Zeit und wählen Sie „Zeit stellen“, wenn sie stimmt.</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>your clock gains %1 s a day (%2 ppm)</source>
        <translation>Ihre Uhr geht %1 s am Tag vor (%2 ppm)</translation>
    </message>
    <message>
        <source>your clock loses %1 s a day (%2 ppm)</source>
        <translation>Ihre Uhr geht %1 s am Tag nach (%2 ppm)</translation>
    </message>
    <message>
        <source>no measurable drift</source>
        <translation>keine messbare Gangabweichung</translation>
    </message>
    <message numerus="yes">
        <source>not enough checks yet: %n more are needed</source>
        <comment>not enough checks yet: %n more is needed</comment>
        <translation>
            <numerusform>noch nicht genug Abfragen: %n weitere wird gebraucht</numerusform>
            <numerusform>noch nicht genug Abfragen: %n weitere werden gebraucht</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>not enough checks yet: they span %n minutes of the hour needed</source>
        <comment>not enough checks yet: they span %n minute of the hour needed</comment>
        <translation>
            <numerusform>noch nicht genug Abfragen: sie umfassen %n Minute der nötigen Stunde</numerusform>
            <numerusform>noch nicht genug Abfragen: sie umfassen %n Minuten der nötigen Stunde</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LunarCalendar</name>
    <message>
        <source>this computer&apos;s time zone</source>
        <translation>Zeitzone dieses Computers</translation>
    </message>
    <message>
        <source>New moon</source>
        <translation>Neumond</translation>
    </message>
    <message>
        <source>First quarter</source>
        <translation>Erstes Viertel</translation>
    </message>
    <message>
        <source>Full moon</source>
        <translation>Vollmond</translation>
    </message>
    <message>
        <source>Last quarter</source>
        <translation>Letztes Viertel</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 Tage</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>sun up all day</source>
        <translation>Sonne den ganzen Tag über dem Horizont</translation>
    </message>
    <message>
        <source>sun down all day</source>
        <translation>Sonne den ganzen Tag unter dem Horizont</translation>
    </message>
    <message>
        <source>Astronomical dawn</source>
        <translation>Astronomische Morgendämmerung</translation>
    </message>
    <message>
        <source>Nautical dawn</source>
        <translation>Nautische Morgendämmerung</translation>
    </message>
    <message>
        <source>Civil dawn</source>
        <translation>Bürgerliche Morgendämmerung</translation>
    </message>
    <message>
        <source>Sun rise</source>
        <translation>Sonnenaufgang</translation>
    </message>
    <message>
        <source>Sun transit</source>
        <translation>Sonnenhöchststand</translation>
    </message>
    <message>
        <source>Sun set</source>
        <translation>Sonnenuntergang</translation>
    </message>
    <message>
        <source>Civil dusk</source>
        <translation>Bürgerliche Abenddämmerung</translation>
    </message>
    <message>
        <source>Nautical dusk</source>
        <translation>Nautische Abenddämmerung</translation>
    </message>
    <message>
        <source>Astronomical dusk</source>
        <translation>Astronomische Abenddämmerung</translation>
    </message>
    <message>
        <source>Day length</source>
        <translation>Tageslänge</translation>
    </message>
    <message>
        <source>Moon rise</source>
        <translation>Mondaufgang</translation>
    </message>
    <message>
        <source>Moon transit</source>
        <translation>Mondhöchststand</translation>
    </message>
    <message>
        <source>Moon set</source>
        <translation>Monduntergang</translation>
    </message>
    <message>
        <source>Lit at midnight</source>
        <translation>Beleuchtet um Mitternacht</translation>
    </message>
    <message>
        <source>Age at midnight</source>
        <translation>Alter um Mitternacht</translation>
    </message>
    <message>
        <source>Next phase</source>
        <translation>Nächste Phase</translation>
    </message>
    <message>
        <source>%1, times local (%2)</source>
        <translation>%1, Ortszeit (%2)</translation>
    </message>
    <message>
        <source>light all night</source>
        <translation>die ganze Nacht hell</translation>
    </message>
    <message>
        <source>no twilight</source>
        <translation>keine Dämmerung</translation>
    </message>
    <message>
        <source>moon up all day</source>
        <translation>Mond den ganzen Tag über dem Horizont</translation>
    </message>
    <message>
        <source>moon down all day</source>
        <translation>Mond den ganzen Tag unter dem Horizont</translation>
    </message>
    <message>
        <source>%1, a date skipped in this time zone (%2)</source>
        <translation>%1, ein in dieser Zeitzone übersprungenes Datum (%2)</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
</context>
<context>
    <name>LunarCalendarCell</name>
    <message>
        <source>New moon</source>
        <translation>Neumond</translation>
    </message>
    <message>
        <source>First quarter</source>
        <translation>Erstes V.</translation>
    </message>
    <message>
        <source>Full moon</source>
        <translation>Vollmond</translation>
    </message>
    <message>
        <source>Last quarter</source>
        <translation>Letztes V.</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>&amp;Get time</source>
        <translation>Zeit &amp;abfragen</translation>
    </message>
    <message>
        <source>&amp;Set time</source>
        <translation>Zeit &amp;stellen</translation>
    </message>
    <message>
        <source>G&amp;et and Set time</source>
        <translation>Zeit abfragen &amp;und stellen</translation>
    </message>
    <message>
        <source>&amp;Add server to the list</source>
        <translation>Server &amp;hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Delete server from list</source>
        <translation>Server &amp;löschen</translation>
    </message>
    <message>
        <source>Edit selected server</source>
        <translation>Gewählten Server bearbeiten</translation>
    </message>
    <message>
        <source>&amp;MOON information</source>
        <translation>&amp;MOND-Informationen</translation>
    </message>
    <message>
        <source>Sa&amp;ve host name</source>
        <translation>Host&amp;namen merken</translation>
    </message>
    <message>
        <source>Se&amp;t alarm clock</source>
        <translation>&amp;Wecker stellen</translation>
    </message>
    <message>
        <source>Alarm clock &amp;on</source>
        <translation>Wecker &amp;ein</translation>
    </message>
    <message>
        <source>Display &amp;clock</source>
        <translation>Uhr an&amp;zeigen</translation>
    </message>
    <message>
        <source>A&amp;llways on top</source>
        <translation>Immer im Vo&amp;rdergrund</translation>
    </message>
    <message>
        <source>Alar&amp;m sound</source>
        <translation>Wecker&amp;ton</translation>
    </message>
    <message>
        <source>&amp;PC speaker</source>
        <translation>&amp;PC-Lautsprecher</translation>
    </message>
    <message>
        <source>&amp;Windows</source>
        <translation>&amp;Windows</translation>
    </message>
    <message>
        <source>On start&amp;up</source>
        <translation>Beim &amp;Programmstart</translation>
    </message>
    <message>
        <source>Get a&amp;nd Set time</source>
        <translation>Zeit abfragen &amp;und stellen</translation>
    </message>
    <message>
        <source>&amp;Run on Windows startup</source>
        <translation>Mit &amp;Windows starten</translation>
    </message>
    <message>
        <source>Minimize to system &amp;tray</source>
        <translation>In den &amp;Infobereich minimieren</translation>
    </message>
    <message>
        <source>Cl&amp;ose</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>H&amp;ilfe</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>Über &amp;Orvale</translation>
    </message>
    <message>
        <source>&amp;Off</source>
        <translation>&amp;Aus</translation>
    </message>
    <message>
        <source>Every &amp;hour</source>
        <translation>&amp;Stündlich</translation>
    </message>
    <message>
        <source>Every &amp;6 hours</source>
        <translation>Alle &amp;6 Stunden</translation>
    </message>
    <message>
        <source>Every &amp;day</source>
        <translation>&amp;Täglich</translation>
    </message>
    <message>
        <source>Keep the clock &amp;set</source>
        <translation>Uhr &amp;gestellt halten</translation>
    </message>
    <message>
        <source>Com&amp;pare servers</source>
        <translation>Server &amp;vergleichen</translation>
    </message>
    <message>
        <source>Clock histo&amp;ry</source>
        <translation>&amp;Gangverlauf der Uhr</translation>
    </message>
    <message>
        <source>Lu&amp;nar calendar</source>
        <translation>Mond&amp;kalender</translation>
    </message>
    <message>
        <source>Chec&amp;k the clock</source>
        <translation>Uhr prü&amp;fen</translation>
    </message>
    <message>
        <source>Only from &amp;authenticated servers</source>
        <translation>&amp;Nur von authentifizierten Servern</translation>
    </message>
    <message>
        <source>Tell me at new and &amp;full moon</source>
        <translation>Bei Neu- und Vollmon&amp;d benachrichtigen</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>MoonInfo</name>
    <message>
        <source>%1 kilometres, %2 earth radii.</source>
        <translation>%1 Kilometer, %2 Erdradien.</translation>
    </message>
    <message>
        <source>%1 kilometres, %2 astronomical units.</source>
        <translation>%1 km, %2 astronomische Einheiten.</translation>
    </message>
    <message>
        <source>%1 days, %2 hours, %3 minutes.</source>
        <translation>%1 Tage, %2 Stunden, %3 Minuten.</translation>
    </message>
    <message>
        <source>%1% (0% = New, 100% = Full)</source>
        <translation>%1 % (0 % = Neumond, 100 % = Vollmond)</translation>
    </message>
</context>
<context>
    <name>MoonTicker</name>
    <message>
        <source>Fast Mode, simulated: %1</source>
        <translation>Schnelllauf, simuliert: %1</translation>
    </message>
</context>
<context>
    <name>MoreData</name>
    <message>
        <source>Partial</source>
        <translation>Partiell</translation>
    </message>
    <message>
        <source>Noncentral</source>
        <translation>Nicht zentral</translation>
    </message>
    <message>
        <source>Circular</source>
        <translation>Ringförmig</translation>
    </message>
    <message>
        <source>Circular total</source>
        <translation>Ring-total</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Half shadow</source>
        <translation>Halbschatten</translation>
    </message>
</context>
<context>
    <name>NextPhase</name>
    <message numerus="yes">
        <source>%n minutes</source>
        <comment>%n minute</comment>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days</source>
        <comment>%n day</comment>
        <translation>
            <numerusform>%n Tag</numerusform>
            <numerusform>%n Tagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <comment>%n hour</comment>
        <translation>
            <numerusform>%n Stunde</numerusform>
            <numerusform>%n Stunden</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PhaseReminder</name>
    <message>
        <source>%1 now, %2</source>
        <translation>%1 jetzt, %2</translation>
    </message>
</context>
<context>
    <name>PhaseTooltip</name>
    <message>
        <source>Moon %1%, waxing. Full moon %3 %2</source>
        <translation>Mond %1 %, zunehmend. Vollmond %2, %3 Uhr</translation>
    </message>
    <message>
        <source>Moon %1%, waning. New moon %3 %2</source>
        <translation>Mond %1 %, abnehmend. Neumond %2, %3 Uhr</translation>
    </message>
</context>
<context>
    <name>ServerList</name>
    <message>
        <source>Server names cannot contain any of the following characters:<byte value="xd"/>                                    - ] [ </source>
        <translation>Servernamen dürfen keines der folgenden Zeichen enthalten:<byte value="xd"/>                                    - ] [ </translation>
    </message>
    <message>
        <source>Enter the server&apos;s host name</source>
        <translation>Geben Sie den Hostnamen des Servers ein</translation>
    </message>
    <message>
        <source>Enter a name for the server</source>
        <translation>Geben Sie einen Namen für den Server ein</translation>
    </message>
</context>
<context>
    <name>TBackgroundCheck</name>
    <message>
        <source>refused</source>
        <translation>abgelehnt</translation>
    </message>
</context>
<context>
    <name>TCalendarGrid</name>
    <message>
        <source>%1: moon %2 % lit at noon, rise %3, set %4</source>
        <translation>%1: Mond mittags zu %2 % beleuchtet, Aufgang %3, Untergang %4</translation>
    </message>
    <message>
        <source>%1: a date skipped in this time zone</source>
        <translation>%1: ein in dieser Zeitzone übersprungenes Datum</translation>
    </message>
</context>
<context>
    <name>TCompareWindow</name>
    <message>
        <source>Compare servers</source>
        <translation>Server vergleichen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Offset (s)</source>
        <translation>Abweichung (s)</translation>
    </message>
    <message>
        <source>Delay (s)</source>
        <translation>Laufzeit (s)</translation>
    </message>
    <message>
        <source>Stratum</source>
        <translation>Stratum</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Compare &amp;again</source>
        <translation>&amp;Erneut vergleichen</translation>
    </message>
    <message>
        <source>&amp;Set Time</source>
        <translation>Zeit &amp;stellen</translation>
    </message>
    <message>
        <source>Clock &amp;history</source>
        <translation>&amp;Gangverlauf der Uhr</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>wartet</translation>
    </message>
    <message>
        <source>answered</source>
        <translation>geantwortet</translation>
    </message>
    <message>
        <source>no majority</source>
        <translation>keine Mehrheit</translation>
    </message>
    <message>
        <source>agrees</source>
        <translation>stimmt überein</translation>
    </message>
    <message>
        <source>disagrees</source>
        <translation>weicht ab</translation>
    </message>
    <message>
        <source>The server list is empty</source>
        <translation>Die Serverliste ist leer</translation>
    </message>
    <message>
        <source>Servers compared</source>
        <translation>Verglichene Server</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Background checks com&amp;pare all servers</source>
        <translation>Hintergrundprüfungen &amp;vergleichen alle Server</translation>
    </message>
    <message>
        <source>Each check of &quot;Check the clock&quot; asks every server of the list, not only the selected one</source>
        <translation>Jede Prüfung von „Uhr prüfen“ fragt alle Server der Liste, nicht nur den gewählten</translation>
    </message>
    <message>
        <source>Authenticated</source>
        <translation>Authentifiziert</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>%1 (the clock was set)</source>
        <translation>%1 (die Uhr wurde gestellt)</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for %1 of %n servers…</source>
        <comment>Waiting for %1 of %n server…</comment>
        <translation>
            <numerusform>Warte auf %1 von %n Server …</numerusform>
            <numerusform>Warte auf %1 von %n Servern …</numerusform>
        </translation>
    </message>
    <message>
        <source>no clear majority</source>
        <translation>keine klare Mehrheit</translation>
    </message>
    <message>
        <source>same server as %1</source>
        <translation>derselbe Server wie %1</translation>
    </message>
</context>
<context>
    <name>TDBusSystemClock</name>
    <message>
        <source>The system bus is not available</source>
        <translation>Der Systembus ist nicht erreichbar</translation>
    </message>
    <message>
        <source>No answer from the time service</source>
        <translation>Keine Antwort vom Zeitdienst</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Orvale 2.0</source>
        <translation>Orvale 2.0</translation>
    </message>
    <message>
        <source>Host name</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Server Time-Offset</source>
        <translation>Serverzeit und Abweichung</translation>
    </message>
    <message>
        <source>Get Time</source>
        <translation>Zeit abfragen</translation>
    </message>
    <message>
        <source>Set Time</source>
        <translation>Zeit stellen</translation>
    </message>
    <message>
        <source>Set alarm clock</source>
        <translation>Wecker stellen</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>for example: 23.10.1998</source>
        <translation>zum Beispiel: 23.10.1998</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>for example: 14:30:00</source>
        <translation>zum Beispiel: 14:30:00</translation>
    </message>
    <message>
        <source>when you set time please click here</source>
        <translation>Zum Übernehmen hier klicken</translation>
    </message>
    <message>
        <source>Do you really want to delete selected server from list?</source>
        <translation>Möchten Sie den gewählten Server wirklich aus der Liste löschen?</translation>
    </message>
    <message>
        <source>The time server that Get Time asks</source>
        <translation>Der Zeitserver, den „Zeit abfragen“ fragt</translation>
    </message>
    <message>
        <source>Asks the server for its time and shows how far this PC&apos;s clock is off</source>
        <translation>Fragt den Server nach seiner Zeit und zeigt, wie weit die Uhr dieses PCs abweicht</translation>
    </message>
    <message>
        <source>Sets this PC&apos;s clock by the offset shown</source>
        <translation>Stellt die Uhr dieses PCs um die gezeigte Abweichung</translation>
    </message>
    <message>
        <source>Alarm date</source>
        <translation>Weckdatum</translation>
    </message>
    <message>
        <source>Alarm time</source>
        <translation>Weckzeit</translation>
    </message>
    <message>
        <source>Confirms the alarm&apos;s date and time</source>
        <translation>Bestätigt Datum und Uhrzeit des Weckers</translation>
    </message>
    <message>
        <source>Orvale menu</source>
        <translation>Orvale-Menü</translation>
    </message>
    <message>
        <source>No server time yet</source>
        <translation>Noch keine Serverzeit</translation>
    </message>
    <message>
        <source>Server time %1, offset %2 seconds</source>
        <translation>Serverzeit %1, Abweichung %2 Sekunden</translation>
    </message>
    <message>
        <source>Set Time as &amp;administrator</source>
        <translation>&amp;Als Administrator stellen</translation>
    </message>
    <message>
        <source>The program run as administrator could not set it (exit status %1).</source>
        <translation>Das als Administrator ausgeführte Programm konnte sie nicht stellen (Exit-Status %1).</translation>
    </message>
    <message>
        <source>Asking %1...</source>
        <translation>Anfrage an %1 …</translation>
    </message>
    <message>
        <source>Waiting for %1&apos;s answer; Escape lets it go</source>
        <translation>Warte auf die Antwort von %1; Escape bricht ab</translation>
    </message>
    <message>
        <source>authenticated</source>
        <translation>authentifiziert</translation>
    </message>
    <message numerus="yes">
        <source>Server time %1, offset %n seconds</source>
        <comment>Server time %1, offset %n second</comment>
        <translation>
            <numerusform>Serverzeit %1, Abweichung %n Sekunde</numerusform>
            <numerusform>Serverzeit %1, Abweichung %n Sekunden</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>About</source>
        <translation>Über Orvale</translation>
    </message>
    <message>
        <source>ORVALE 2.0</source>
        <translation>ORVALE 2.0</translation>
    </message>
    <message>
        <source>Copyright 2026 The Orvale developers.</source>
        <translation>Copyright 2026 Die Orvale-Entwickler.</translation>
    </message>
    <message>
        <source>E-mail us</source>
        <translation>E-Mail an uns</translation>
    </message>
    <message>
        <source>Don&apos;t forget to visit Orvale on Web</source>
        <translation>Besuchen Sie Orvale im Web</translation>
    </message>
    <message>
        <source>About Orvale</source>
        <translation>Über Orvale</translation>
    </message>
    <message>
        <source>Orvale 2.0</source>
        <translation>Orvale 2.0</translation>
    </message>
</context>
<context>
    <name>TForm4</name>
    <message>
        <source>New server</source>
        <translation>Neuer Server</translation>
    </message>
    <message>
        <source>Enter server info</source>
        <translation>Angaben zum Server</translation>
    </message>
    <message>
        <source>Server name</source>
        <translation>Servername</translation>
    </message>
    <message>
        <source>Server host name</source>
        <translation>Hostname des Servers</translation>
    </message>
    <message>
        <source>A Time Protocol server (TCP port 37): its name or address, e.g. time.example.org, 10.0.0.5 or ::1.
An SNTP server (UDP port 123): ntp:// before it, e.g. ntp://pool.ntp.org, ntp://10.0.0.5:1123 or ntp://[::1]:123.
An NTS server (authenticated; its key exchange on TCP port 4460): nts:// before it, e.g. nts://time.cloudflare.com or nts://10.0.0.5:4460.</source>
        <translation>Ein Time-Protocol-Server (TCP-Port 37): sein Name oder seine Adresse, z. B. time.example.org, 10.0.0.5 oder ::1.
Ein SNTP-Server (UDP-Port 123): mit ntp:// davor, z. B. ntp://pool.ntp.org, ntp://10.0.0.5:1123 oder ntp://[::1]:123.
Ein NTS-Server (authentifiziert; sein Schlüsselaustausch auf TCP-Port 4460): mit nts:// davor, z. B. nts://time.cloudflare.com oder nts://10.0.0.5:4460.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Why the server cannot be added yet</source>
        <translation>Warum der Server noch nicht hinzugefügt werden kann</translation>
    </message>
</context>
<context>
    <name>TForm5</name>
    <message>
        <source>Orvale</source>
        <translation>Orvale</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>----------</source>
        <translation>----------</translation>
    </message>
    <message>
        <source>00.00.0000</source>
        <translation>00.00.0000</translation>
    </message>
    <message>
        <source>Orvale clock</source>
        <translation>Orvale-Uhr</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Uhr</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Alarm at %1, ringing</source>
        <translation>Wecker um %1, klingelt</translation>
    </message>
    <message>
        <source>Alarm at %1, on</source>
        <translation>Wecker um %1, ein</translation>
    </message>
    <message>
        <source>Alarm at %1, off</source>
        <translation>Wecker um %1, aus</translation>
    </message>
    <message>
        <source>Right click or Shift+F10 for the menu; drag to move</source>
        <translation>Rechtsklick oder Umschalt+F10 öffnet das Menü; Ziehen verschiebt</translation>
    </message>
</context>
<context>
    <name>THistoryPlot</name>
    <message>
        <source>No checks yet</source>
        <translation>Noch keine Abfragen</translation>
    </message>
    <message>
        <source>Offsets of this PC&apos;s clock</source>
        <translation>Abweichungen der Uhr dieses PCs</translation>
    </message>
    <message numerus="yes">
        <source>%n checks from %1 to %2, offsets from %3 s to %4 s</source>
        <comment>%n check from %1 to %2, offsets from %3 s to %4 s</comment>
        <translation>
            <numerusform>%n Prüfung von %1 bis %2, Abweichungen von %3 s bis %4 s</numerusform>
            <numerusform>%n Prüfungen von %1 bis %2, Abweichungen von %3 s bis %4 s</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>THistoryWindow</name>
    <message>
        <source>Clock history</source>
        <translation>Gangverlauf der Uhr</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>%1 (older records skipped: the file is too large)</source>
        <translation>%1 (ältere Einträge übersprungen: die Datei ist zu groß)</translation>
    </message>
</context>
<context>
    <name>TLunarCalendarForm</name>
    <message>
        <source>%1%
rise %2
set %3</source>
        <translation>%1 %
Auf %2
Unt %3</translation>
    </message>
    <message>
        <source>Lunar calendar</source>
        <translation>Mondkalender</translation>
    </message>
    <message>
        <source>The month before (Page Up)</source>
        <translation>Voriger Monat (Bild auf)</translation>
    </message>
    <message>
        <source>The month after (Page Down)</source>
        <translation>Nächster Monat (Bild ab)</translation>
    </message>
    <message>
        <source>T&amp;oday</source>
        <translation>&amp;Heute</translation>
    </message>
    <message>
        <source>Today (Home)</source>
        <translation>Heute (Pos1)</translation>
    </message>
    <message>
        <source>&amp;Use my time zone&apos;s city: %1, %2</source>
        <translation>&amp;Stadt meiner Zeitzone verwenden: %1, %2</translation>
    </message>
    <message>
        <source>Place: %1%2 (the More Data window&apos;s; its longitude is in degrees west, east negative: %3). Times are local: %4.</source>
        <translation>Ort: %1%2 (der des Fensters „Weitere Daten“; dessen Länge ist in Grad West, Ost negativ: %3). Die Zeiten sind Ortszeit: %4.</translation>
    </message>
    <message>
        <source>Month before</source>
        <translation>Monat davor</translation>
    </message>
    <message>
        <source>Month after</source>
        <translation>Monat danach</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Monat</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>The days of the month: the arrow keys choose a day, Page Up and Page Down the month, Home today</source>
        <translation>Die Tage des Monats: die Pfeiltasten wählen einen Tag, Bild auf und Bild ab den Monat, Pos1 heute</translation>
    </message>
    <message>
        <source>&amp;Use my time zone&apos;s city</source>
        <translation>&amp;Stadt meiner Zeitzone verwenden</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>übersprungen</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Moon information</source>
        <translation>Mond-Informationen</translation>
    </message>
    <message>
        <source>Julian date:</source>
        <translation>Julian. Datum:</translation>
    </message>
    <message>
        <source>Universal time:</source>
        <translation>Weltzeit:</translation>
    </message>
    <message>
        <source>Local time:</source>
        <translation>Ortszeit:</translation>
    </message>
    <message>
        <source>Age of the moon:</source>
        <translation>Alter des Mondes:</translation>
    </message>
    <message>
        <source>Moon phase:</source>
        <translation>Mondphase:</translation>
    </message>
    <message>
        <source>Moon&apos;s distance:</source>
        <translation>Mondabstand:</translation>
    </message>
    <message>
        <source>Moon subtends:</source>
        <translation>Monddurchm.:</translation>
    </message>
    <message>
        <source>Sun&apos;s distance:</source>
        <translation>Sonnenabstand:</translation>
    </message>
    <message>
        <source>Sun subtends:</source>
        <translation>Sonnendurchm.:</translation>
    </message>
    <message>
        <source>Last new moon:</source>
        <translation>Letzter Neumond:</translation>
    </message>
    <message>
        <source>First quarter:</source>
        <translation>Erstes Viertel:</translation>
    </message>
    <message>
        <source>Full moon:</source>
        <translation>Vollmond:</translation>
    </message>
    <message>
        <source>Last quarter:</source>
        <translation>Letztes Viertel:</translation>
    </message>
    <message>
        <source>New new moon:</source>
        <translation>Nächst. Neumond:</translation>
    </message>
    <message>
        <source>Lunation:</source>
        <translation>Lunation:</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Fast Mode</source>
        <translation>&amp;Schnelllauf</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>&amp;More Data</source>
        <translation>&amp;Weitere Daten</translation>
    </message>
    <message>
        <source>Southern &amp;hemisphere</source>
        <translation>Süd&amp;halbkugel</translation>
    </message>
    <message>
        <source>Lunar &amp;calendar</source>
        <translation>Mond&amp;kalender</translation>
    </message>
    <message>
        <source>&amp;Tell me at new and full moon</source>
        <translation>Bei Neu- und Vollmond &amp;benachrichtigen</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Fortsetzen</translation>
    </message>
    <message>
        <source>The moon&apos;s phase as seen now</source>
        <translation>Die Mondphase, wie sie jetzt zu sehen ist</translation>
    </message>
    <message>
        <source>Moon information menu</source>
        <translation>Menü der Mondinformationen</translation>
    </message>
    <message>
        <source>Moon %1 % lit, waxing</source>
        <translation>Mond zu %1 % beleuchtet, zunehmend</translation>
    </message>
    <message>
        <source>Moon %1 % lit, waning</source>
        <translation>Mond zu %1 % beleuchtet, abnehmend</translation>
    </message>
</context>
<context>
    <name>TReadOnlyClock</name>
    <message>
        <source>Setting the clock is switched off (ORVALE_CLOCK=readonly).</source>
        <translation>Das Stellen der Uhr ist abgeschaltet (ORVALE_CLOCK=readonly).</translation>
    </message>
</context>
<context>
    <name>TSpinEdit</name>
    <message>
        <source>One more</source>
        <translation>Eins mehr</translation>
    </message>
    <message>
        <source>One less</source>
        <translation>Eins weniger</translation>
    </message>
</context>
<context>
    <name>Tfrm_more</name>
    <message>
        <source>More Data</source>
        <translation>Weitere Daten</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Ort:</translation>
    </message>
    <message>
        <source>degrees north; south is negative</source>
        <translation>Grad Nord; Süd ist negativ</translation>
    </message>
    <message>
        <source>Latitude:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>degrees WEST of Greenwich; Berlin is −13</source>
        <translation>Grad WESTLICH von Greenwich; Berlin ist −13</translation>
    </message>
    <message>
        <source>Longitude:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <source>Spring Equinox:</source>
        <translation>Frühlingsanfang:</translation>
    </message>
    <message>
        <source>val_spring</source>
        <translation>val_spring</translation>
    </message>
    <message>
        <source>Summer Solstice:</source>
        <translation>Sommeranfang:</translation>
    </message>
    <message>
        <source>val_summer</source>
        <translation>val_summer</translation>
    </message>
    <message>
        <source>Autumn Equinox:</source>
        <translation>Herbstanfang:</translation>
    </message>
    <message>
        <source>val_autumn</source>
        <translation>val_autumn</translation>
    </message>
    <message>
        <source>Winter Solstice:</source>
        <translation>Winteranfang:</translation>
    </message>
    <message>
        <source>val_winter</source>
        <translation>val_winter</translation>
    </message>
    <message>
        <source>Sun rise:</source>
        <translation>Sonnenaufgang:</translation>
    </message>
    <message>
        <source>val_sunrise</source>
        <translation>val_sunrise</translation>
    </message>
    <message>
        <source>Sun transit:</source>
        <translation>Sonnenmittag:</translation>
    </message>
    <message>
        <source>val_suntransit</source>
        <translation>val_suntransit</translation>
    </message>
    <message>
        <source>Sun set:</source>
        <translation>Sonnenuntergang:</translation>
    </message>
    <message>
        <source>val_sunset</source>
        <translation>val_sunset</translation>
    </message>
    <message>
        <source>Moon rise:</source>
        <translation>Mondaufgang:</translation>
    </message>
    <message>
        <source>val_moonrise</source>
        <translation>val_moonrise</translation>
    </message>
    <message>
        <source>Moon transit:</source>
        <translation>Mondhöchststand:</translation>
    </message>
    <message>
        <source>val_moontransit</source>
        <translation>val_moontransit</translation>
    </message>
    <message>
        <source>Moon set:</source>
        <translation>Monduntergang:</translation>
    </message>
    <message>
        <source>val_moonset</source>
        <translation>val_moonset</translation>
    </message>
    <message>
        <source>Next perigee:</source>
        <translation>Nächst. Perigäum:</translation>
    </message>
    <message>
        <source>val_perigee</source>
        <translation>val_perigee</translation>
    </message>
    <message>
        <source>Next apogee:</source>
        <translation>Nächst. Apogäum:</translation>
    </message>
    <message>
        <source>val_apogee</source>
        <translation>val_apogee</translation>
    </message>
    <message>
        <source>Next moon eclipse:</source>
        <translation>Mondfinsternis:</translation>
    </message>
    <message>
        <source>val_mooneclipse</source>
        <translation>val_mooneclipse</translation>
    </message>
    <message>
        <source>typ_mooneclipse</source>
        <translation>typ_mooneclipse</translation>
    </message>
    <message>
        <source>Next sun eclipse:</source>
        <translation>Sonnenfinsternis:</translation>
    </message>
    <message>
        <source>val_suneclipse</source>
        <translation>val_suneclipse</translation>
    </message>
    <message>
        <source>typ_suneclipse</source>
        <translation>typ_suneclipse</translation>
    </message>
    <message>
        <source>The place&apos;s name, kept with its latitude and longitude</source>
        <translation>Der Name des Ortes, gespeichert mit seiner Breite und Länge</translation>
    </message>
    <message>
        <source>Kind of the eclipse</source>
        <translation>Art der Finsternis</translation>
    </message>
</context>
<context>
    <name>TimeSource</name>
    <message>
        <source>no host</source>
        <translation>kein Host</translation>
    </message>
    <message>
        <source>letters, digits, - and . only</source>
        <translation>nur Buchstaben, Ziffern, - und .</translation>
    </message>
    <message>
        <source>an empty part between dots</source>
        <translation>ein leerer Teil zwischen zwei Punkten</translation>
    </message>
    <message>
        <source>only ntp://, nts:// or a plain host name</source>
        <translation>nur ntp://, nts:// oder ein bloßer Hostname</translation>
    </message>
    <message>
        <source>only ntp:// and nts:// take a port</source>
        <translation>nur ntp:// und nts:// nehmen einen Port</translation>
    </message>
    <message>
        <source>brackets hold an IPv6 address</source>
        <translation>in eckige Klammern gehört eine IPv6-Adresse</translation>
    </message>
    <message>
        <source>no closing ]</source>
        <translation>keine schließende ]</translation>
    </message>
    <message>
        <source>text after ]</source>
        <translation>Text nach ]</translation>
    </message>
    <message>
        <source>a host and an optional port only</source>
        <translation>nur ein Host und ein optionaler Port</translation>
    </message>
    <message>
        <source>the port must be from 1 to 65535</source>
        <translation>der Port muss zwischen 1 und 65535 liegen</translation>
    </message>
</context>
</TS>
