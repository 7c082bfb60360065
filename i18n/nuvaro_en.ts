<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Errors</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Cannot open file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Cannot create file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Stream write error</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid date</source>
        <translation>&apos;%1&apos; is not a valid date</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not read: %2</source>
        <translation>&quot;%1&quot; is not read: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not read: %2</source>
        <translation>&quot;%1&quot; does not read: %2</translation>
    </message>
    <message>
        <source>An administrator has locked KDE&apos;s proxy settings: the shell writes nothing in them.</source>
        <translation>An administrator has locked KDE&apos;s proxy settings: the shell writes nothing in them.</translation>
    </message>
    <message>
        <source>The desktop&apos;s proxy setting does not read back as the shell wrote it, so the shell does not use it: the setting before was written back, and &quot;Use for all applications&quot; is off.</source>
        <translation>The desktop&apos;s proxy setting does not read back as the shell wrote it, so the shell does not use it: the setting before was written back, and &quot;Use for all applications&quot; is off.</translation>
    </message>
    <message>
        <source>The desktop&apos;s proxy setting does not read back as the shell put it back; its record is kept, and the next start puts it back again.</source>
        <translation>The desktop&apos;s proxy setting does not read back as the shell put it back; its record is kept, and the next start puts it back again.</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>where the control socket is when it is this user&apos;s own private folder; else /tmp/nuvaro-shell-&lt;uid&gt; when that is, else $XDG_STATE_HOME/nuvaro</source>
        <translation>where the control socket is when it is this user&apos;s own private folder; else /tmp/nuvaro-shell-&lt;uid&gt; when that is, else $XDG_STATE_HOME/nuvaro</translation>
    </message>
    <message>
        <source>holds the per-user folder; default: ~/.local/share</source>
        <translation>holds the per-user folder; default: ~/.local/share</translation>
    </message>
    <message>
        <source>holds the control socket&apos;s last place; default: ~/.local/state</source>
        <translation>holds the control socket&apos;s last place; default: ~/.local/state</translation>
    </message>
    <message>
        <source>holds the per-user folder</source>
        <translation>holds the per-user folder</translation>
    </message>
    <message>
        <source>Usage: nuvaro_shell [OPTION]
Without an option: the tray program, one per user. It works in a folder of its
own: nuvaro.conf.orig or nuvaro.conf, the daemon&apos;s ./client.log, the traffic
history %1. That is the current folder when it holds
nuvaro.conf or nuvaro.conf.orig, else the per-user folder %2, made on first use.
Started here it would work in: %3
</source>
        <translation>Usage: nuvaro_shell [OPTION]
Without an option: the tray program, one per user. It works in a folder of its
own: nuvaro.conf.orig or nuvaro.conf, the daemon&apos;s ./client.log, the traffic
history %1. That is the current folder when it holds
nuvaro.conf or nuvaro.conf.orig, else the per-user folder %2, made on first use.
Started here it would work in: %3
</translation>
    </message>
    <message>
        <source>Environment:
</source>
        <translation>Environment:
</translation>
    </message>
    <message>
        <source>default: %1</source>
        <translation>default: %1</translation>
    </message>
    <message>
        <source>The control commands exit with 1 when no shell runs (--history then reads the
history file instead), or when it has not answered
within %1 seconds (%2 seconds for --click and --servers), or when its answer is longer than %3 MiB
(for --history: than the fullest history).
</source>
        <translation>The control commands exit with 1 when no shell runs (--history then reads the
history file instead), or when it has not answered
within %1 seconds (%2 seconds for --click and --servers), or when its answer is longer than %3 MiB
(for --history: than the fullest history).
</translation>
    </message>
    <message>
        <source>Options:
  --check-config FILE  read FILE as start-up does and write to standard output
                       the exact bytes that saving it would produce; the writer&apos;s
                       messages go to standard error
  --status             print the running shell&apos;s menu: name, caption and flags
                       (checked, hidden, disabled or -) of every item, tab-separated,
                       then the tray picture, the open first-run dialog and the
                       open message boxes; a backslash, tab, CR or LF in a text
                       is written as \\, \t, \r, \n
  --click NAME         run the handler of the named menu item, wait until it has
                       ended, then print the status
  --dismiss            press OK on the newest open message box
  --servers            measure the five servers now and print one line a server:
                       menu item, address and round trip in milliseconds (- when
                       it did not answer or was not tested), tab-separated, then
                       the current server&apos;s menu item
  --history            print the traffic kept for each day, one day a line:
                       the date (YYYY-MM-DD), compressed in, compressed out,
                       uncompressed bytes and accounting lines, tab-separated;
                       from the running shell, else from the history file
  --history --csv      the same days as CSV: date, compressed in, compressed out,
                       uncompressed, lines, economy in per cent
  --restore-proxy      put back the desktop&apos;s proxy setting that a killed shell
                       left pointed at its daemon, from the record in the folder
                       it worked in, and exit; the shell starts it by itself
  --session-start      the tray program as the session starts it; on Windows it
                       exits at once, showing nothing, where the user switched
                       the start with the session off
  -h, --help           show this text
  --version            show the version
</source>
        <translation>Options:
  --check-config FILE  read FILE as start-up does and write to standard output
                       the exact bytes that saving it would produce; the writer&apos;s
                       messages go to standard error
  --status             print the running shell&apos;s menu: name, caption and flags
                       (checked, hidden, disabled or -) of every item, tab-separated,
                       then the tray picture, the open first-run dialog and the
                       open message boxes; a backslash, tab, CR or LF in a text
                       is written as \\, \t, \r, \n
  --click NAME         run the handler of the named menu item, wait until it has
                       ended, then print the status
  --dismiss            press OK on the newest open message box
  --servers            measure the five servers now and print one line a server:
                       menu item, address and round trip in milliseconds (- when
                       it did not answer or was not tested), tab-separated, then
                       the current server&apos;s menu item
  --history            print the traffic kept for each day, one day a line:
                       the date (YYYY-MM-DD), compressed in, compressed out,
                       uncompressed bytes and accounting lines, tab-separated;
                       from the running shell, else from the history file
  --history --csv      the same days as CSV: date, compressed in, compressed out,
                       uncompressed, lines, economy in per cent
  --restore-proxy      put back the desktop&apos;s proxy setting that a killed shell
                       left pointed at its daemon, from the record in the folder
                       it worked in, and exit; the shell starts it by itself
  --session-start      the tray program as the session starts it; on Windows it
                       exits at once, showing nothing, where the user switched
                       the start with the session off
  -h, --help           show this text
  --version            show the version
</translation>
    </message>
</context>
<context>
    <name>LinkRate</name>
    <message>
        <source>%1 KB/s</source>
        <translation>%1 KB/s</translation>
    </message>
    <message>
        <source>%1 MB/s</source>
        <translation>%1 MB/s</translation>
    </message>
    <message>
        <source>%1 GB/s</source>
        <translation>%1 GB/s</translation>
    </message>
    <message>
        <source>Link %1, applications %2</source>
        <translation>Link %1, applications %2</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>Balance: %1</source>
        <translation>Balance: %1</translation>
    </message>
    <message>
        <source>Balance: 0.00</source>
        <translation>Balance: 0.00</translation>
    </message>
    <message>
        <source>Sat Balance: 0.00</source>
        <translation>Sat Balance: 0.00</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Compressed Out</source>
        <translation>Compressed Out</translation>
    </message>
    <message>
        <source>Compressed In</source>
        <translation>Compressed In</translation>
    </message>
    <message>
        <source>Uncompressed</source>
        <translation>Uncompressed</translation>
    </message>
    <message>
        <source>Economy</source>
        <translation>Economy</translation>
    </message>
    <message>
        <source>Traffic history…</source>
        <translation>Traffic history…</translation>
    </message>
    <message>
        <source>Change speed</source>
        <translation>Change speed</translation>
    </message>
    <message>
        <source>speed_in</source>
        <translation>speed_in</translation>
    </message>
    <message>
        <source>speed_out</source>
        <translation>speed_out</translation>
    </message>
    <message>
        <source>Use for all applications</source>
        <translation>Use for all applications</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>Restart Nuvaro</source>
        <translation>Restart Nuvaro</translation>
    </message>
    <message>
        <source>EU server</source>
        <translation>EU server</translation>
    </message>
    <message>
        <source>RU-M10 server</source>
        <translation>RU-M10 server</translation>
    </message>
    <message>
        <source>RU-M9 server</source>
        <translation>RU-M9 server</translation>
    </message>
    <message>
        <source>UA server</source>
        <translation>UA server</translation>
    </message>
    <message>
        <source>USA server</source>
        <translation>USA server</translation>
    </message>
    <message>
        <source>ShutDown</source>
        <translation>ShutDown</translation>
    </message>
    <message>
        <source>Sat Balance: %1</source>
        <translation>Sat Balance: %1</translation>
    </message>
    <message>
        <source>Compressed Out: %1</source>
        <translation>Compressed Out: %1</translation>
    </message>
    <message>
        <source>Compressed In: %1</source>
        <translation>Compressed In: %1</translation>
    </message>
    <message>
        <source>Uncompressed: %1</source>
        <translation>Uncompressed: %1</translation>
    </message>
    <message>
        <source>Economy: %1</source>
        <translation>Economy: %1</translation>
    </message>
    <message>
        <source>Server check</source>
        <translation>Server check</translation>
    </message>
    <message>
        <source>Test servers</source>
        <translation>Test servers</translation>
    </message>
    <message>
        <source>Switch to the fastest server</source>
        <translation>Switch to the fastest server</translation>
    </message>
    <message>
        <source>Switch when the server fails</source>
        <translation>Switch when the server fails</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>%1. It could not be set aside (%2): the history is not saved until it is moved.</source>
        <translation>%1. It could not be set aside (%2): the history is not saved until it is moved.</translation>
    </message>
    <message>
        <source>%1. It was set aside as &quot;%2&quot;; a new history begins.</source>
        <translation>%1. It was set aside as &quot;%2&quot;; a new history begins.</translation>
    </message>
    <message>
        <source>Today: %1 KB</source>
        <translation>Today: %1 KB</translation>
    </message>
    <message>
        <source>Today: %1 KB, economy %2 %</source>
        <translation>Today: %1 KB, economy %2 %</translation>
    </message>
    <message>
        <source>Today: %1 MB</source>
        <translation>Today: %1 MB</translation>
    </message>
    <message>
        <source>Today: %1 MB, economy %2 %</source>
        <translation>Today: %1 MB, economy %2 %</translation>
    </message>
    <message>
        <source>Today: %1 GB</source>
        <translation>Today: %1 GB</translation>
    </message>
    <message>
        <source>Today: %1 GB, economy %2 %</source>
        <translation>Today: %1 GB, economy %2 %</translation>
    </message>
    <message>
        <source>This desktop keeps no proxy setting the shell can change; programs that read http_proxy and https_proxy can be pointed at the proxy by hand.</source>
        <translation>This desktop keeps no proxy setting the shell can change; programs that read http_proxy and https_proxy can be pointed at the proxy by hand.</translation>
    </message>
    <message>
        <source>GNOME&apos;s proxy settings (org.gnome.system.proxy) are not installed; programs that read http_proxy and https_proxy can be pointed at the proxy by hand.</source>
        <translation>GNOME&apos;s proxy settings (org.gnome.system.proxy) are not installed; programs that read http_proxy and https_proxy can be pointed at the proxy by hand.</translation>
    </message>
    <message>
        <source>The settings file %1 does not read; the defaults are used for this run.</source>
        <translation>The settings file %1 does not read; the defaults are used for this run.</translation>
    </message>
    <message>
        <source>The settings file %1 did not read; it was kept as %2 and the defaults are used.</source>
        <translation>The settings file %1 did not read; it was kept as %2 and the defaults are used.</translation>
    </message>
    <message>
        <source>Отсутствует конфиг - не буду работать :)</source>
        <translation>No configuration - not going to work :)</translation>
    </message>
    <message>
        <source>Не могу запустить Nuvaro!!!</source>
        <translation>Cannot start Nuvaro!!!</translation>
    </message>
    <message>
        <source>An administrator has locked KDE&apos;s proxy settings; programs that read http_proxy and https_proxy can be pointed at the proxy by hand.</source>
        <translation>An administrator has locked KDE&apos;s proxy settings; programs that read http_proxy and https_proxy can be pointed at the proxy by hand.</translation>
    </message>
    <message>
        <source>The record of the desktop&apos;s proxy setting &quot;%1&quot; was not followed: %2. It was set aside as &quot;%3&quot;; the setting stays as it is.</source>
        <translation>The record of the desktop&apos;s proxy setting &quot;%1&quot; was not followed: %2. It was set aside as &quot;%3&quot;; the setting stays as it is.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no proxy setting that the shell wrote. It was set aside as &quot;%2&quot;; the desktop&apos;s proxy setting stays as it is.</source>
        <translation>&quot;%1&quot; holds no proxy setting that the shell wrote. It was set aside as &quot;%2&quot;; the desktop&apos;s proxy setting stays as it is.</translation>
    </message>
    <message>
        <source>The record of the desktop&apos;s proxy setting &quot;%1&quot; was not followed, and it could not be set aside (%2); the setting stays as it is.</source>
        <translation>The record of the desktop&apos;s proxy setting &quot;%1&quot; was not followed, and it could not be set aside (%2); the setting stays as it is.</translation>
    </message>
    <message>
        <source>The desktop&apos;s proxy setting that the last run left does not read back as the shell put it back; its record is kept for the next start.</source>
        <translation>The desktop&apos;s proxy setting that the last run left does not read back as the shell put it back; its record is kept for the next start.</translation>
    </message>
    <message>
        <source>the system did not protect the satellite password</source>
        <translation>the system did not protect the satellite password</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>The Nuvaro daemon stopped</source>
        <translation>The Nuvaro daemon stopped</translation>
    </message>
    <message>
        <source>It was ended by signal %1.</source>
        <translation>It was ended by signal %1.</translation>
    </message>
    <message>
        <source>It ended by itself with exit status %1.</source>
        <translation>It ended by itself with exit status %1.</translation>
    </message>
    <message>
        <source>Its log is empty.</source>
        <translation>Its log is empty.</translation>
    </message>
    <message>
        <source>The last line of its log: %1</source>
        <translation>The last line of its log: %1</translation>
    </message>
    <message>
        <source>It starts again in %1 s.</source>
        <translation>It starts again in %1 s.</translation>
    </message>
    <message>
        <source>It stopped %1 times in a row within a minute of its start: it is not started again.</source>
        <translation>It stopped %1 times in a row within a minute of its start: it is not started again.</translation>
    </message>
    <message>
        <source>The Nuvaro daemon could not be started again</source>
        <translation>The Nuvaro daemon could not be started again</translation>
    </message>
    <message>
        <source>Nuvaro switched to another server</source>
        <translation>Nuvaro switched to another server</translation>
    </message>
    <message>
        <source>%1 stopped answering; %2 took its place.</source>
        <translation>%1 stopped answering; %2 took its place.</translation>
    </message>
    <message>
        <source>No Nuvaro server answers</source>
        <translation>No Nuvaro server answers</translation>
    </message>
    <message>
        <source>%1 stopped answering and no other server answers; the link itself may be down.</source>
        <translation>%1 stopped answering and no other server answers; the link itself may be down.</translation>
    </message>
    <message>
        <source>The balance is below %1</source>
        <translation>The balance is below %1</translation>
    </message>
</context>
<context>
    <name>ServerCheck</name>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>not tested</source>
        <translation>not tested</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Server: %1, %2</source>
        <translation>Server: %1, %2</translation>
    </message>
</context>
<context>
    <name>TChartTexts</name>
    <message>
        <source>d MMM</source>
        <translation>d MMM</translation>
    </message>
    <message>
        <source>MMM yyyy</source>
        <translation>MMM yyyy</translation>
    </message>
    <message>
        <source>MMM</source>
        <translation>MMM</translation>
    </message>
    <message>
        <source>MMMM yyyy</source>
        <translation>MMMM yyyy</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Uncompressed</source>
        <translation>Uncompressed</translation>
    </message>
    <message>
        <source>Compressed (in + out)</source>
        <translation>Compressed (in + out)</translation>
    </message>
</context>
<context>
    <name>TLimitTexts</name>
    <message>
        <source>This month: %1, no limit set</source>
        <translation>This month: %1, no limit set</translation>
    </message>
    <message>
        <source>This month: %1 of %2 (%3)</source>
        <translation>This month: %1 of %2 (%3)</translation>
    </message>
    <message>
        <source>Nuvaro: 80 % of this month&apos;s traffic limit used</source>
        <translation>Nuvaro: 80 % of this month&apos;s traffic limit used</translation>
    </message>
    <message>
        <source>Nuvaro: this month&apos;s traffic limit is used up</source>
        <translation>Nuvaro: this month&apos;s traffic limit is used up</translation>
    </message>
    <message>
        <source>%1 of %2 compressed traffic (%3) in the billing month %4 – %5.</source>
        <translation>%1 of %2 compressed traffic (%3) in the billing month %4 – %5.</translation>
    </message>
    <message>
        <source>Left today: %1</source>
        <translation>Left today: %1</translation>
    </message>
</context>
<context>
    <name>TSizeText</name>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>TB</translation>
    </message>
    <message>
        <source>%1 B</source>
        <translation>%1 B</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>–</source>
        <translation>–</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Nuvaro: connected</source>
        <translation>Nuvaro: connected</translation>
    </message>
    <message>
        <source>Nuvaro: not connected</source>
        <translation>Nuvaro: not connected</translation>
    </message>
</context>
<context>
    <name>nuvaro::TAccountFields</name>
    <message>
        <source>GPRS/DialUp/ADSL без спутника</source>
        <translation>GPRS/DialUp/ADSL without satellite</translation>
    </message>
    <message>
        <source>Спутниковое соединение с VPN/OpenVPN</source>
        <translation>Satellite connection with VPN/OpenVPN</translation>
    </message>
    <message>
        <source>Спутниковое соединение без VPN</source>
        <translation>Satellite connection without VPN</translation>
    </message>
    <message>
        <source>64 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>64 KBit (traffic-metered plans: SkyDemand, SGTraffic, DI+Traffic, Spectrum Money etc.)</translation>
    </message>
    <message>
        <source>125 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>125 KBit (traffic-metered plans: SkyDemand, SGTraffic, DI+Traffic, Spectrum Money etc.)</translation>
    </message>
    <message>
        <source>250 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>250 KBit (traffic-metered plans: SkyDemand, SGTraffic, DI+Traffic, Spectrum Money etc.)</translation>
    </message>
    <message>
        <source>500 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>500 Kbit (traffic-metered plans: SkyDemand, SGTraffic, DI+Traffic, Spectrum Money etc.)</translation>
    </message>
    <message>
        <source>500 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)</source>
        <translation>500 KBit (SkyDSL and other unlimited plans without a guaranteed speed)</translation>
    </message>
    <message>
        <source>1000 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>1000 KBit (traffic-metered plans: SkyDemand, SGTraffic, DI+Traffic, Spectrum Money etc.)</translation>
    </message>
    <message>
        <source>1000 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)</source>
        <translation>1000 KBit (SkyDSL and other unlimited plans without a guaranteed speed)</translation>
    </message>
    <message>
        <source>2000 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>2000 Kbit (traffic-metered plans: SkyDemand, SGTraffic, DI+Traffic, Spectrum Money etc.)</translation>
    </message>
    <message>
        <source>4000 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>4000 Kbit (traffic-metered plans: SkyDemand, SGTraffic, DI+Traffic, Spectrum Money etc.)</translation>
    </message>
    <message>
        <source>4000 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)</source>
        <translation>4000 KBit (SkyDSL and other unlimited plans without a guaranteed speed)</translation>
    </message>
    <message>
        <source>Тип соединения</source>
        <translation>Connection type</translation>
    </message>
    <message>
        <source>Провайдер/Спутник</source>
        <translation>Provider/Satellite</translation>
    </message>
    <message>
        <source>Скорость наземного канала</source>
        <translation>Ground channel speed</translation>
    </message>
    <message>
        <source>Скорость спутникового канала</source>
        <translation>Satellite channel speed</translation>
    </message>
    <message>
        <source>login = </source>
        <translation>login = </translation>
    </message>
    <message>
        <source>passwd = </source>
        <translation>passwd = </translation>
    </message>
    <message>
        <source>port =</source>
        <translation>port =</translation>
    </message>
    <message>
        <source>%1 cannot hold a line break: in nuvaro.conf it would end the line.</source>
        <translation>%1 cannot hold a line break: in nuvaro.conf it would end the line.</translation>
    </message>
    <message>
        <source>%1 cannot hold a control character such as a tab.</source>
        <translation>%1 cannot hold a control character such as a tab.</translation>
    </message>
    <message>
        <source>%1 cannot hold a character that Windows-1251, the code page of nuvaro.conf, has no place for.</source>
        <translation>%1 cannot hold a character that Windows-1251, the code page of nuvaro.conf, has no place for.</translation>
    </message>
    <message>
        <source>%1 cannot begin or end with a space: nuvaro.conf drops it, and the daemon would be given a different one.</source>
        <translation>%1 cannot begin or end with a space: nuvaro.conf drops it, and the daemon would be given a different one.</translation>
    </message>
    <message>
        <source>%1 takes at most %2 characters: the rest was cut off.</source>
        <translation>%1 takes at most %2 characters: the rest was cut off.</translation>
    </message>
    <message>
        <source>The login</source>
        <translation>The login</translation>
    </message>
    <message>
        <source>The password</source>
        <translation>The password</translation>
    </message>
</context>
<context>
    <name>nuvaro::TBalanceRefreshRow</name>
    <message>
        <source>Refresh the balance &amp;every</source>
        <translation>Refresh the balance &amp;every</translation>
    </message>
    <message>
        <source>Refresh the balance every … minutes</source>
        <translation>Refresh the balance every … minutes</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>NUVARO_BALANCE_REFRESH_MS=0 is set: the balance is not refreshed.</source>
        <translation>NUVARO_BALANCE_REFRESH_MS=0 is set: the balance is not refreshed.</translation>
    </message>
    <message>
        <source>NUVARO_BALANCE_REFRESH_MS=%1 is set: the balance is refreshed every %1 ms.</source>
        <translation>NUVARO_BALANCE_REFRESH_MS=%1 is set: the balance is refreshed every %1 ms.</translation>
    </message>
</context>
<context>
    <name>nuvaro::THistoryChart</name>
    <message>
        <source>Traffic chart</source>
        <translation>Traffic chart</translation>
    </message>
    <message>
        <source>%1
Uncompressed: %2 (%3)
Compressed: %4 (%5; in %6, out %7)
Saved: %8
Economy: %9</source>
        <translation>%1
Uncompressed: %2 (%3)
Compressed: %4 (%5; in %6, out %7)
Saved: %8
Economy: %9</translation>
    </message>
</context>
<context>
    <name>nuvaro::THistoryWindow</name>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Traffic history</source>
        <translation>Traffic history</translation>
    </message>
    <message>
        <source>Last &amp;30 days</source>
        <translation>Last &amp;30 days</translation>
    </message>
    <message>
        <source>Last 12 &amp;months</source>
        <translation>Last 12 &amp;months</translation>
    </message>
    <message>
        <source>This month&apos;s share of the limit</source>
        <translation>This month&apos;s share of the limit</translation>
    </message>
    <message>
        <source>Monthly &amp;limit</source>
        <translation>Monthly &amp;limit</translation>
    </message>
    <message>
        <source>Compressed traffic &amp;up to</source>
        <translation>Compressed traffic &amp;up to</translation>
    </message>
    <message>
        <source>billing month &amp;starts on day</source>
        <translation>billing month &amp;starts on day</translation>
    </message>
    <message>
        <source>&amp;Export CSV…</source>
        <translation>&amp;Export CSV…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>nuvaro-history-%1.csv</source>
        <translation>nuvaro-history-%1.csv</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>Saved %1 days to %2</source>
        <translation>Saved %1 days to %2</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>Could not save %1: %2</translation>
    </message>
    <message>
        <source>Shown: %1 uncompressed, %2 compressed, %3 saved, economy %4</source>
        <translation>Shown: %1 uncompressed, %2 compressed, %3 saved, economy %4</translation>
    </message>
</context>
<context>
    <name>nuvaro::TLowBalanceField</name>
    <message>
        <source>The balance &quot;%1&quot; to be told of is no number: give one such as %2, or nothing.</source>
        <translation>The balance &quot;%1&quot; to be told of is no number: give one such as %2, or nothing.</translation>
    </message>
    <message>
        <source>Tell me when the balance &amp;falls below</source>
        <translation>Tell me when the balance &amp;falls below</translation>
    </message>
    <message>
        <source>Tell me when the balance falls below</source>
        <translation>Tell me when the balance falls below</translation>
    </message>
    <message>
        <source>never</source>
        <translation>never</translation>
    </message>
</context>
<context>
    <name>nuvaro::TOKRightDlg</name>
    <message>
        <source>Config Parameters</source>
        <translation>Config Parameters</translation>
    </message>
    <message>
        <source>Внимание! Если вы используете nuvaro со спутниковым соединением </source>
        <translation>Note: if you use nuvaro over a satellite connection </translation>
    </message>
    <message>
        <source>без VPN (с реальным IP),  обязательно укажите параметр port из письма</source>
        <translation>without VPN (with a real IP), be sure to give the port from the letter</translation>
    </message>
    <message>
        <source>с подпиской, а также пропишите IP в свойствах tcp/ip DVB карты</source>
        <translation>that came with your subscription, and set the IP in the DVB card&apos;s TCP/IP settings</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>nuvaro::TSatAccountFields</name>
    <message>
        <source>%1 cannot hold a line break.</source>
        <translation>%1 cannot hold a line break.</translation>
    </message>
    <message>
        <source>%1 cannot hold a control character such as a tab.</source>
        <translation>%1 cannot hold a control character such as a tab.</translation>
    </message>
    <message>
        <source>%1 cannot hold a character that Windows-1251, in which the provider&apos;s site gets it, has no place for.</source>
        <translation>%1 cannot hold a character that Windows-1251, in which the provider&apos;s site gets it, has no place for.</translation>
    </message>
    <message>
        <source>%1 cannot begin or end with a space: a [balance] section of nuvaro.conf would drop it.</source>
        <translation>%1 cannot begin or end with a space: a [balance] section of nuvaro.conf would drop it.</translation>
    </message>
    <message>
        <source>%1 takes at most %2 characters: the rest was cut off.</source>
        <translation>%1 takes at most %2 characters: the rest was cut off.</translation>
    </message>
    <message>
        <source>Satellite provider&apos;s account</source>
        <translation>Satellite provider&apos;s account</translation>
    </message>
    <message>
        <source>Pro&amp;vider:</source>
        <translation>Pro&amp;vider:</translation>
    </message>
    <message>
        <source>Log&amp;in:</source>
        <translation>Log&amp;in:</translation>
    </message>
    <message>
        <source>Pass&amp;word:</source>
        <translation>Pass&amp;word:</translation>
    </message>
    <message>
        <source>Sh&amp;ow</source>
        <translation>Sh&amp;ow</translation>
    </message>
    <message>
        <source>Satellite provider</source>
        <translation>Satellite provider</translation>
    </message>
    <message>
        <source>Satellite login</source>
        <translation>Satellite login</translation>
    </message>
    <message>
        <source>Satellite password</source>
        <translation>Satellite password</translation>
    </message>
    <message>
        <source>Show the satellite password</source>
        <translation>Show the satellite password</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (not a known code)</source>
        <translation>&quot;%1&quot; (not a known code)</translation>
    </message>
    <message>
        <source>The satellite login</source>
        <translation>The satellite login</translation>
    </message>
    <message>
        <source>The satellite password</source>
        <translation>The satellite password</translation>
    </message>
</context>
<context>
    <name>nuvaro::TSettingsWindow</name>
    <message>
        <source>The system&apos;s language</source>
        <translation>The system&apos;s language</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>S&amp;how</source>
        <translation>S&amp;how</translation>
    </message>
    <message>
        <source>Show the password</source>
        <translation>Show the password</translation>
    </message>
    <message>
        <source>These values were read from nuvaro.conf.orig, which the program never writes: a change lasts until the next start.</source>
        <translation>These values were read from nuvaro.conf.orig, which the program never writes: a change lasts until the next start.</translation>
    </message>
    <message>
        <source>The port &quot;%1&quot; cannot be used: give a whole number from 1 to 65535.</source>
        <translation>The port &quot;%1&quot; cannot be used: give a whole number from 1 to 65535.</translation>
    </message>
    <message>
        <source>&amp;Start with the session</source>
        <translation>&amp;Start with the session</translation>
    </message>
    <message>
        <source>&amp;Use for all applications</source>
        <translation>&amp;Use for all applications</translation>
    </message>
    <message>
        <source>While the daemon runs, the desktop&apos;s proxy points at it; the setting before is put back when it stops.</source>
        <translation>While the daemon runs, the desktop&apos;s proxy points at it; the setting before is put back when it stops.</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Language:</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>The monthly traffic limit is set in the &quot;Traffic history&quot; window.</source>
        <translation>The monthly traffic limit is set in the &quot;Traffic history&quot; window.</translation>
    </message>
    <message>
        <source>&amp;Account</source>
        <translation>&amp;Account</translation>
    </message>
    <message>
        <source>&amp;Program</source>
        <translation>&amp;Program</translation>
    </message>
    <message>
        <source>Start the &amp;daemon again when it stops</source>
        <translation>Start the &amp;daemon again when it stops</translation>
    </message>
    <message>
        <source>After 5 s, then after longer pauses, up to 5 minutes; not after five ends in a row within a minute of its start.</source>
        <translation>After 5 s, then after longer pauses, up to 5 minutes; not after five ends in a row within a minute of its start.</translation>
    </message>
</context>
<context>
    <name>nuvaro::TShellForm</name>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>For programs that read them:
export http_proxy=http://%1:%2/
export https_proxy=http://%1:%2/</source>
        <translation>For programs that read them:
export http_proxy=http://%1:%2/
export https_proxy=http://%1:%2/</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written (%2); the choice holds until the program ends.</source>
        <translation>The settings file %1 cannot be written (%2); the choice holds until the program ends.</translation>
    </message>
</context>
</TS>
