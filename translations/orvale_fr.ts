<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Alarm</name>
    <message>
        <source>Your alarm clock will ring every day at: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your alarm clock will ring at: %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please leave no spaces in DATE and TIME boxes. If you want alarm clock to ring every day, please enter the zeros in DATE box (i.e.:00.00.0000)!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your alarm clock is ringing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Compare</name>
    <message>
        <source>no answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No server answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No majority agrees: at most %1 of %2 servers agree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your clock is %1 s slow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your clock is %1 s fast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your clock is right (%1 s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 server agrees: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 servers agree: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>before the build date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too far from its reference clock</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GetSet</name>
    <message>
        <source>Please select the host!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error occured while trying connect to server, it can be coused by:<byte value="xd"/>1) You are not connected to the Internet;<byte value="xd"/>2) Selected server is busy;<byte value="xd"/>3) Selected server does not understand this command.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PC clock was not set:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PC clock was not set at start-up: the server&apos;s time differs from it by more than 1000 seconds.<byte value="xd"/>Check the time shown and use &quot;Set Time&quot; if it is right.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>not enough checks yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your clock gains %1 s a day (%2 ppm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>your clock loses %1 s a day (%2 ppm)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LunarCalendar</name>
    <message>
        <source>this computer&apos;s time zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New moon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First quarter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full moon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last quarter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sun up all day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sun down all day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Astronomical dawn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nautical dawn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Civil dawn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun rise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun transit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Civil dusk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nautical dusk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Astronomical dusk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moon rise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moon transit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moon set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lit at midnight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Age at midnight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next phase</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>&amp;Get time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Set time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G&amp;et and Set time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Co&amp;mpare servers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clock &amp;history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add server to the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete server from list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit selected server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;MOON information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lunar &amp;calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sa&amp;ve host name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se&amp;t alarm clock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm clock &amp;on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display &amp;clock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;llways on top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alar&amp;m sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;PC speaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On start&amp;up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get a&amp;nd Set time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Run on Windows startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize to system &amp;tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cl&amp;ose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoonInfo</name>
    <message>
        <source>%1 kilometres, %2 earth radii.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 kilometres, %2 astronomical units.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 days, %2 hours, %3 minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1% (0% = New, 100% = Full)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoreData</name>
    <message>
        <source>Partial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Noncentral</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Circular</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Circular total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Half shadow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PhaseReminder</name>
    <message>
        <source>%1 now, %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PhaseTooltip</name>
    <message>
        <source>Moon %1%, waxing. Full moon %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moon %1%, waning. New moon %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServerList</name>
    <message>
        <source>Server names cannot contain any of the following characters:<byte value="xd"/>                                    - ] [ </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the server&apos;s host name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter a name for the server</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TCompareWindow</name>
    <message>
        <source>Compare servers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset (s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delay (s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stratum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare &amp;again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Set Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clock &amp;history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no majority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>agrees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>disagrees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server list is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for %1 of %2 servers…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (nothing to set)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (the clock was set)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TDBusSystemClock</name>
    <message>
        <source>The system bus is not available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No answer from the time service</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Orvale 2.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Time-Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set alarm clock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for example: 23.10.1998</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for example: 14:30:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>when you set time please click here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you really want to delete selected server from list?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORVALE 2.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright 2026 The Orvale developers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E-mail us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t forget to visit Orvale on Web</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm4</name>
    <message>
        <source>New server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter server info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server host name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Time Protocol server (TCP port 37): its name or address, e.g. time.example.org, 10.0.0.5 or ::1.
An SNTP server (UDP port 123): ntp:// before it, e.g. ntp://pool.ntp.org, ntp://10.0.0.5:1123 or ntp://[::1]:123.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm5</name>
    <message>
        <source>Orvale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>----------</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>00.00.0000</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>THistoryPlot</name>
    <message>
        <source>No checks yet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>THistoryWindow</name>
    <message>
        <source>Clock history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TLunarCalendarForm</name>
    <message>
        <source>%1%
rise %2
set %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lunar calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The month before (Page Up)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The month after (Page Down)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T&amp;oday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today (Home)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Use my time zone&apos;s city: %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Place: %1%2 (the More Data window&apos;s; its longitude is in degrees west, east negative: %3). Times are local: %4.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Moon information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Julian date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Universal time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Age of the moon:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moon phase:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moon&apos;s distance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moon subtends:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun&apos;s distance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun subtends:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last new moon:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First quarter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full moon:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last quarter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New new moon:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lunation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fast Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;More Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Southern &amp;hemisphere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lunar &amp;calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tell me at new and full moon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TReadOnlyClock</name>
    <message>
        <source>Setting the clock is switched off (ORVALE_CLOCK=readonly).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tfrm_more</name>
    <message>
        <source>More Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>degrees north; south is negative</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latitude:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>degrees WEST of Greenwich; Berlin is −13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Longitude:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spring Equinox:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_spring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Summer Solstice:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_summer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autumn Equinox:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_autumn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Winter Solstice:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_winter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun rise:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_sunrise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun transit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_suntransit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sun set:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_sunset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moon rise:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_moonrise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moon transit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_moontransit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moon set:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_moonset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next perigee:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_perigee</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next apogee:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_apogee</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next moon eclipse:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_mooneclipse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>typ_mooneclipse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next sun eclipse:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val_suneclipse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>typ_suneclipse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
