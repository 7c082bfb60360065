<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>Errors</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Не удаётся открыть файл «%1». %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Не удаётся создать файл «%1». %2</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Ошибка записи в поток</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>«%1» — не целое число</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid date</source>
        <translation>«%1» — не дата</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>строка %1: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not read: %2</source>
        <translation>«%1» не читается: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not read: %2</source>
        <translation>«%1» не читается: %2</translation>
    </message>
    <message>
        <source>An administrator has locked KDE&apos;s proxy settings: the shell writes nothing in them.</source>
        <translation>Администратор заблокировал настройки прокси KDE: оболочка ничего в них не записывает.</translation>
    </message>
    <message>
        <source>The desktop&apos;s proxy setting does not read back as the shell wrote it, so the shell does not use it: the setting before was written back, and &quot;Use for all applications&quot; is off.</source>
        <translation>Настройка прокси рабочего стола читается не так, как её записала оболочка, поэтому оболочка её не использует: прежняя настройка записана обратно, «Использовать для всех программ» выключено.</translation>
    </message>
    <message>
        <source>The desktop&apos;s proxy setting does not read back as the shell put it back; its record is kept, and the next start puts it back again.</source>
        <translation>Настройка прокси рабочего стола читается не так, как оболочка её вернула; запись о ней сохранена, и следующий запуск вернёт её снова.</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>where the control socket is when it is this user&apos;s own private folder; else /tmp/nuvaro-shell-&lt;uid&gt; when that is, else $XDG_STATE_HOME/nuvaro</source>
        <translation>здесь управляющий сокет, если это личная папка этого пользователя; иначе /tmp/nuvaro-shell-&lt;uid&gt;, если она такова, иначе $XDG_STATE_HOME/nuvaro</translation>
    </message>
    <message>
        <source>holds the per-user folder; default: ~/.local/share</source>
        <translation>содержит папку пользователя; по умолчанию: ~/.local/share</translation>
    </message>
    <message>
        <source>holds the control socket&apos;s last place; default: ~/.local/state</source>
        <translation>содержит запасное место управляющего сокета; по умолчанию: ~/.local/state</translation>
    </message>
    <message>
        <source>holds the per-user folder</source>
        <translation>содержит папку пользователя</translation>
    </message>
    <message>
        <source>Usage: nuvaro_shell [OPTION]
Without an option: the tray program, one per user. It works in a folder of its
own: nuvaro.conf.orig or nuvaro.conf, the daemon&apos;s ./client.log, the traffic
history %1. That is the current folder when it holds
nuvaro.conf or nuvaro.conf.orig, else the per-user folder %2, made on first use.
Started here it would work in: %3
</source>
        <translation>Использование: nuvaro_shell [ПАРАМЕТР]
Без параметра: программа в области уведомлений, одна на пользователя. Она работает
в своей папке: nuvaro.conf.orig или nuvaro.conf, журнал демона ./client.log, история
трафика %1. Это текущая папка, если в ней есть
nuvaro.conf или nuvaro.conf.orig, иначе папка пользователя %2, создаваемая при первом запуске.
Запущенная здесь, она работала бы в: %3
</translation>
    </message>
    <message>
        <source>Environment:
</source>
        <translation>Переменные окружения:
</translation>
    </message>
    <message>
        <source>default: %1</source>
        <translation>по умолчанию: %1</translation>
    </message>
    <message>
        <source>The control commands exit with 1 when no shell runs (--history then reads the
history file instead), or when it has not answered
within %1 seconds (%2 seconds for --click and --servers), or when its answer is longer than %3 MiB
(for --history: than the fullest history).
</source>
        <translation>Управляющие команды завершаются с кодом 1, если оболочка не запущена (--history тогда
читает файл истории), если она не ответила
за %1 с (%2 с для --click и --servers) или если её ответ длиннее %3 МиБ
(для --history — длиннее самой полной истории).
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
        <translation>Параметры:
  --check-config ФАЙЛ  прочитать ФАЙЛ, как при запуске, и вывести в стандартный вывод
                       в точности те байты, которые записало бы сохранение; сообщения
                       записи идут в стандартный поток ошибок
  --status             вывести меню запущенной оболочки: имя, подпись и признаки
                       (checked, hidden, disabled или -) каждого пункта через табуляцию,
                       затем картинку значка, открытый диалог первого запуска и
                       открытые окна сообщений; обратная косая черта, табуляция, CR и LF
                       в тексте записываются как \\, \t, \r, \n
  --click ИМЯ          выполнить обработчик названного пункта меню, дождаться его
                       окончания и вывести состояние
  --dismiss            нажать OK в последнем открытом окне сообщения
  --servers            измерить пять серверов сейчас и вывести по строке на сервер:
                       пункт меню, адрес и время отклика в миллисекундах (-, если
                       сервер не ответил или не проверялся), через табуляцию, затем
                       пункт меню текущего сервера
  --history            вывести сохранённый трафик по дням, один день в строке:
                       дата (ГГГГ-ММ-ДД), сжатые входящие, сжатые исходящие,
                       несжатые байты и строки учёта через табуляцию;
                       от запущенной оболочки, иначе из файла истории
  --history --csv      те же дни в CSV: дата, сжатые входящие, сжатые исходящие,
                       несжатые, строки, экономия в процентах
  --restore-proxy      вернуть настройку прокси рабочего стола, которую убитая
                       оболочка оставила направленной на своего демона, по записи
                       в папке, где она работала, и выйти; оболочка запускает это сама
  --session-start      программа в трее, как её запускает сеанс; в Windows она
                       сразу завершается, ничего не показав, если пользователь
                       выключил запуск вместе с сеансом
  -h, --help           показать эту справку
  --version            показать версию
</translation>
    </message>
</context>
<context>
    <name>LinkRate</name>
    <message>
        <source>%1 KB/s</source>
        <translation>%1 КБ/с</translation>
    </message>
    <message>
        <source>%1 MB/s</source>
        <translation>%1 МБ/с</translation>
    </message>
    <message>
        <source>%1 GB/s</source>
        <translation>%1 ГБ/с</translation>
    </message>
    <message>
        <source>Link %1, applications %2</source>
        <translation>Канал %1, приложения %2</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>Balance: %1</source>
        <translation>Баланс: %1</translation>
    </message>
    <message>
        <source>Balance: 0.00</source>
        <translation>Баланс: 0.00</translation>
    </message>
    <message>
        <source>Sat Balance: 0.00</source>
        <translation>Спутниковый баланс: 0.00</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>Compressed Out</source>
        <translation>Сжато исходящих</translation>
    </message>
    <message>
        <source>Compressed In</source>
        <translation>Сжато входящих</translation>
    </message>
    <message>
        <source>Uncompressed</source>
        <translation>Без сжатия</translation>
    </message>
    <message>
        <source>Economy</source>
        <translation>Экономия</translation>
    </message>
    <message>
        <source>Traffic history…</source>
        <translation>История трафика…</translation>
    </message>
    <message>
        <source>Change speed</source>
        <translation>Сменить скорость</translation>
    </message>
    <message>
        <source>speed_in</source>
        <translation>Входящая скорость</translation>
    </message>
    <message>
        <source>speed_out</source>
        <translation>Исходящая скорость</translation>
    </message>
    <message>
        <source>Use for all applications</source>
        <translation>Использовать для всех программ</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Настройки…</translation>
    </message>
    <message>
        <source>Restart Nuvaro</source>
        <translation>Перезапустить Nuvaro</translation>
    </message>
    <message>
        <source>EU server</source>
        <translation>Сервер EU</translation>
    </message>
    <message>
        <source>RU-M10 server</source>
        <translation>Сервер RU-M10</translation>
    </message>
    <message>
        <source>RU-M9 server</source>
        <translation>Сервер RU-M9</translation>
    </message>
    <message>
        <source>UA server</source>
        <translation>Сервер UA</translation>
    </message>
    <message>
        <source>USA server</source>
        <translation>Сервер USA</translation>
    </message>
    <message>
        <source>ShutDown</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Sat Balance: %1</source>
        <translation>Спутниковый баланс: %1</translation>
    </message>
    <message>
        <source>Compressed Out: %1</source>
        <translation>Сжато исходящих: %1</translation>
    </message>
    <message>
        <source>Compressed In: %1</source>
        <translation>Сжато входящих: %1</translation>
    </message>
    <message>
        <source>Uncompressed: %1</source>
        <translation>Без сжатия: %1</translation>
    </message>
    <message>
        <source>Economy: %1</source>
        <translation>Экономия: %1</translation>
    </message>
    <message>
        <source>Server check</source>
        <translation>Проверка серверов</translation>
    </message>
    <message>
        <source>Test servers</source>
        <translation>Проверить серверы</translation>
    </message>
    <message>
        <source>Switch to the fastest server</source>
        <translation>Перейти на самый быстрый сервер</translation>
    </message>
    <message>
        <source>Switch when the server fails</source>
        <translation>Переключаться при отказе сервера</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>%1. It could not be set aside (%2): the history is not saved until it is moved.</source>
        <translation>%1. Его не удалось отложить (%2): история не сохраняется, пока он не убран.</translation>
    </message>
    <message>
        <source>%1. It was set aside as &quot;%2&quot;; a new history begins.</source>
        <translation>%1. Он отложен как «%2»; начата новая история.</translation>
    </message>
    <message>
        <source>Today: %1 KB</source>
        <translation>Сегодня: %1 КБ</translation>
    </message>
    <message>
        <source>Today: %1 KB, economy %2 %</source>
        <translation>Сегодня: %1 КБ, экономия %2 %</translation>
    </message>
    <message>
        <source>Today: %1 MB</source>
        <translation>Сегодня: %1 МБ</translation>
    </message>
    <message>
        <source>Today: %1 MB, economy %2 %</source>
        <translation>Сегодня: %1 МБ, экономия %2 %</translation>
    </message>
    <message>
        <source>Today: %1 GB</source>
        <translation>Сегодня: %1 ГБ</translation>
    </message>
    <message>
        <source>Today: %1 GB, economy %2 %</source>
        <translation>Сегодня: %1 ГБ, экономия %2 %</translation>
    </message>
    <message>
        <source>This desktop keeps no proxy setting the shell can change; programs that read http_proxy and https_proxy can be pointed at the proxy by hand.</source>
        <translation>В этом окружении рабочего стола нет настройки прокси, которую могла бы изменить оболочка; программам, читающим http_proxy и https_proxy, прокси можно указать вручную.</translation>
    </message>
    <message>
        <source>GNOME&apos;s proxy settings (org.gnome.system.proxy) are not installed; programs that read http_proxy and https_proxy can be pointed at the proxy by hand.</source>
        <translation>Настройки прокси GNOME (org.gnome.system.proxy) не установлены; программам, читающим http_proxy и https_proxy, прокси можно указать вручную.</translation>
    </message>
    <message>
        <source>The settings file %1 does not read; the defaults are used for this run.</source>
        <translation>Файл настроек %1 не читается; в этот раз используются настройки по умолчанию.</translation>
    </message>
    <message>
        <source>The settings file %1 did not read; it was kept as %2 and the defaults are used.</source>
        <translation>Файл настроек %1 не прочитался; он сохранён как %2, используются настройки по умолчанию.</translation>
    </message>
    <message>
        <source>Отсутствует конфиг - не буду работать :)</source>
        <translation>Отсутствует конфиг - не буду работать :)</translation>
    </message>
    <message>
        <source>Не могу запустить Nuvaro!!!</source>
        <translation>Не могу запустить Nuvaro!!!</translation>
    </message>
    <message>
        <source>An administrator has locked KDE&apos;s proxy settings; programs that read http_proxy and https_proxy can be pointed at the proxy by hand.</source>
        <translation>Администратор заблокировал настройки прокси KDE; программам, читающим http_proxy и https_proxy, прокси можно указать вручную.</translation>
    </message>
    <message>
        <source>The record of the desktop&apos;s proxy setting &quot;%1&quot; was not followed: %2. It was set aside as &quot;%3&quot;; the setting stays as it is.</source>
        <translation>Запись о настройке прокси рабочего стола «%1» не выполнена: %2. Она отложена как «%3»; настройка оставлена как есть.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no proxy setting that the shell wrote. It was set aside as &quot;%2&quot;; the desktop&apos;s proxy setting stays as it is.</source>
        <translation>В «%1» нет настройки прокси, записанной оболочкой. Файл отложен как «%2»; настройка прокси рабочего стола оставлена как есть.</translation>
    </message>
    <message>
        <source>The record of the desktop&apos;s proxy setting &quot;%1&quot; was not followed, and it could not be set aside (%2); the setting stays as it is.</source>
        <translation>Запись о настройке прокси рабочего стола «%1» не выполнена, и отложить её не удалось (%2); настройка оставлена как есть.</translation>
    </message>
    <message>
        <source>The desktop&apos;s proxy setting that the last run left does not read back as the shell put it back; its record is kept for the next start.</source>
        <translation>Настройка прокси рабочего стола, оставленная прошлым запуском, читается не так, как оболочка её вернула; запись о ней сохранена до следующего запуска.</translation>
    </message>
    <message>
        <source>the system did not protect the satellite password</source>
        <translation>система не защитила пароль спутникового провайдера</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>The Nuvaro daemon stopped</source>
        <translation>Демон Nuvaro остановился</translation>
    </message>
    <message>
        <source>It was ended by signal %1.</source>
        <translation>Он завершён сигналом %1.</translation>
    </message>
    <message>
        <source>It ended by itself with exit status %1.</source>
        <translation>Он завершился сам с кодом %1.</translation>
    </message>
    <message>
        <source>Its log is empty.</source>
        <translation>Его журнал пуст.</translation>
    </message>
    <message>
        <source>The last line of its log: %1</source>
        <translation>Последняя строка его журнала: %1</translation>
    </message>
    <message>
        <source>It starts again in %1 s.</source>
        <translation>Он будет запущен снова через %1 с.</translation>
    </message>
    <message>
        <source>It stopped %1 times in a row within a minute of its start: it is not started again.</source>
        <translation>Он остановился %1 раз подряд в течение минуты после запуска: больше он не запускается.</translation>
    </message>
    <message>
        <source>The Nuvaro daemon could not be started again</source>
        <translation>Не удалось снова запустить демон Nuvaro</translation>
    </message>
    <message>
        <source>Nuvaro switched to another server</source>
        <translation>Nuvaro перешёл на другой сервер</translation>
    </message>
    <message>
        <source>%1 stopped answering; %2 took its place.</source>
        <translation>%1 перестал отвечать; его место занял %2.</translation>
    </message>
    <message>
        <source>No Nuvaro server answers</source>
        <translation>Ни один сервер Nuvaro не отвечает</translation>
    </message>
    <message>
        <source>%1 stopped answering and no other server answers; the link itself may be down.</source>
        <translation>%1 перестал отвечать, и ни один другой сервер не отвечает; возможно, не работает само подключение.</translation>
    </message>
    <message>
        <source>The balance is below %1</source>
        <translation>Баланс ниже %1</translation>
    </message>
</context>
<context>
    <name>ServerCheck</name>
    <message>
        <source>%1 ms</source>
        <translation>%1 мс</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>нет ответа</translation>
    </message>
    <message>
        <source>not tested</source>
        <translation>не проверен</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Server: %1, %2</source>
        <translation>Сервер: %1, %2</translation>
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
        <translation>Без сжатия</translation>
    </message>
    <message>
        <source>Compressed (in + out)</source>
        <translation>Сжато (входящие + исходящие)</translation>
    </message>
</context>
<context>
    <name>TLimitTexts</name>
    <message>
        <source>This month: %1, no limit set</source>
        <translation>Этот месяц: %1, лимит не задан</translation>
    </message>
    <message>
        <source>This month: %1 of %2 (%3)</source>
        <translation>Этот месяц: %1 из %2 (%3)</translation>
    </message>
    <message>
        <source>Nuvaro: 80 % of this month&apos;s traffic limit used</source>
        <translation>Nuvaro: использовано 80 % месячного лимита трафика</translation>
    </message>
    <message>
        <source>Nuvaro: this month&apos;s traffic limit is used up</source>
        <translation>Nuvaro: месячный лимит трафика исчерпан</translation>
    </message>
    <message>
        <source>%1 of %2 compressed traffic (%3) in the billing month %4 – %5.</source>
        <translation>%1 из %2 сжатого трафика (%3) в расчётном месяце %4 – %5.</translation>
    </message>
    <message>
        <source>Left today: %1</source>
        <translation>Осталось на сегодня: %1</translation>
    </message>
</context>
<context>
    <name>TSizeText</name>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>ГБ</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>ТБ</translation>
    </message>
    <message>
        <source>%1 B</source>
        <translation>%1 Б</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 байт</translation>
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
        <translation>Nuvaro: подключено</translation>
    </message>
    <message>
        <source>Nuvaro: not connected</source>
        <translation>Nuvaro: не подключено</translation>
    </message>
</context>
<context>
    <name>nuvaro::TAccountFields</name>
    <message>
        <source>GPRS/DialUp/ADSL без спутника</source>
        <translation>GPRS/DialUp/ADSL без спутника</translation>
    </message>
    <message>
        <source>Спутниковое соединение с VPN/OpenVPN</source>
        <translation>Спутниковое соединение с VPN/OpenVPN</translation>
    </message>
    <message>
        <source>Спутниковое соединение без VPN</source>
        <translation>Спутниковое соединение без VPN</translation>
    </message>
    <message>
        <source>64 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>64 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</translation>
    </message>
    <message>
        <source>125 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>125 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</translation>
    </message>
    <message>
        <source>250 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>250 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</translation>
    </message>
    <message>
        <source>500 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>500 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</translation>
    </message>
    <message>
        <source>500 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)</source>
        <translation>500 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)</translation>
    </message>
    <message>
        <source>1000 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>1000 KBit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</translation>
    </message>
    <message>
        <source>1000 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)</source>
        <translation>1000 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)</translation>
    </message>
    <message>
        <source>2000 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>2000 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</translation>
    </message>
    <message>
        <source>4000 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</source>
        <translation>4000 Kbit (тарифы с учетом траффика SkyDemand, SGTraffic,DI+Traffic,Spectrum Money итд.)</translation>
    </message>
    <message>
        <source>4000 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)</source>
        <translation>4000 KBit (SkyDSL и другие безлимитные тарифы с негарантированной скоростью)</translation>
    </message>
    <message>
        <source>Тип соединения</source>
        <translation>Тип соединения</translation>
    </message>
    <message>
        <source>Провайдер/Спутник</source>
        <translation>Провайдер/Спутник</translation>
    </message>
    <message>
        <source>Скорость наземного канала</source>
        <translation>Скорость наземного канала</translation>
    </message>
    <message>
        <source>Скорость спутникового канала</source>
        <translation>Скорость спутникового канала</translation>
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
        <translation>%1 не может содержать перевод строки: в nuvaro.conf он закончил бы строку.</translation>
    </message>
    <message>
        <source>%1 cannot hold a control character such as a tab.</source>
        <translation>%1 не может содержать управляющий символ, например табуляцию.</translation>
    </message>
    <message>
        <source>%1 cannot hold a character that Windows-1251, the code page of nuvaro.conf, has no place for.</source>
        <translation>%1 не может содержать символ, которого нет в Windows-1251, кодировке nuvaro.conf.</translation>
    </message>
    <message>
        <source>%1 cannot begin or end with a space: nuvaro.conf drops it, and the daemon would be given a different one.</source>
        <translation>%1 не может начинаться или заканчиваться пробелом: nuvaro.conf его отбрасывает, и демон получил бы другой.</translation>
    </message>
    <message>
        <source>%1 takes at most %2 characters: the rest was cut off.</source>
        <translation>%1 вмещает не больше %2 символов: остальное отрезано.</translation>
    </message>
    <message>
        <source>The login</source>
        <translation>Логин</translation>
    </message>
    <message>
        <source>The password</source>
        <translation>Пароль</translation>
    </message>
</context>
<context>
    <name>nuvaro::TBalanceRefreshRow</name>
    <message>
        <source>Refresh the balance &amp;every</source>
        <translation>&amp;Обновлять баланс каждые</translation>
    </message>
    <message>
        <source>Refresh the balance every … minutes</source>
        <translation>Обновлять баланс каждые … мин.</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>мин.</translation>
    </message>
    <message>
        <source>NUVARO_BALANCE_REFRESH_MS=0 is set: the balance is not refreshed.</source>
        <translation>Задано NUVARO_BALANCE_REFRESH_MS=0: баланс не обновляется.</translation>
    </message>
    <message>
        <source>NUVARO_BALANCE_REFRESH_MS=%1 is set: the balance is refreshed every %1 ms.</source>
        <translation>Задано NUVARO_BALANCE_REFRESH_MS=%1: баланс обновляется каждые %1 мс.</translation>
    </message>
</context>
<context>
    <name>nuvaro::THistoryChart</name>
    <message>
        <source>Traffic chart</source>
        <translation>График трафика</translation>
    </message>
    <message>
        <source>%1
Uncompressed: %2 (%3)
Compressed: %4 (%5; in %6, out %7)
Saved: %8
Economy: %9</source>
        <translation>%1
Без сжатия: %2 (%3)
Сжато: %4 (%5; входящие %6, исходящие %7)
Сбережено: %8
Экономия: %9</translation>
    </message>
</context>
<context>
    <name>nuvaro::THistoryWindow</name>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>Traffic history</source>
        <translation>История трафика</translation>
    </message>
    <message>
        <source>Last &amp;30 days</source>
        <translation>Последние &amp;30 дней</translation>
    </message>
    <message>
        <source>Last 12 &amp;months</source>
        <translation>Последние 12 &amp;месяцев</translation>
    </message>
    <message>
        <source>This month&apos;s share of the limit</source>
        <translation>Доля лимита за этот месяц</translation>
    </message>
    <message>
        <source>Monthly &amp;limit</source>
        <translation>Месячный &amp;лимит</translation>
    </message>
    <message>
        <source>Compressed traffic &amp;up to</source>
        <translation>Сжатый трафик &amp;до</translation>
    </message>
    <message>
        <source>billing month &amp;starts on day</source>
        <translation>расчётный месяц &amp;начинается в день</translation>
    </message>
    <message>
        <source>&amp;Export CSV…</source>
        <translation>&amp;Экспорт в CSV…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>nuvaro-history-%1.csv</source>
        <translation>nuvaro-history-%1.csv</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Экспорт в CSV</translation>
    </message>
    <message>
        <source>Saved %1 days to %2</source>
        <translation>Сохранено дней: %1, в %2</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>Не удалось сохранить %1: %2</translation>
    </message>
    <message>
        <source>Shown: %1 uncompressed, %2 compressed, %3 saved, economy %4</source>
        <translation>Показано: %1 без сжатия, %2 сжато, %3 сбережено, экономия %4</translation>
    </message>
</context>
<context>
    <name>nuvaro::TLowBalanceField</name>
    <message>
        <source>The balance &quot;%1&quot; to be told of is no number: give one such as %2, or nothing.</source>
        <translation>Баланс для сообщения «%1» — не число: укажите, например, %2 или оставьте поле пустым.</translation>
    </message>
    <message>
        <source>Tell me when the balance &amp;falls below</source>
        <translation>Сообщить, когда баланс упадёт &amp;ниже</translation>
    </message>
    <message>
        <source>Tell me when the balance falls below</source>
        <translation>Сообщить, когда баланс упадёт ниже</translation>
    </message>
    <message>
        <source>never</source>
        <translation>никогда</translation>
    </message>
</context>
<context>
    <name>nuvaro::TOKRightDlg</name>
    <message>
        <source>Config Parameters</source>
        <translation>Параметры конфигурации</translation>
    </message>
    <message>
        <source>Внимание! Если вы используете nuvaro со спутниковым соединением </source>
        <translation>Внимание! Если вы используете nuvaro со спутниковым соединением </translation>
    </message>
    <message>
        <source>без VPN (с реальным IP),  обязательно укажите параметр port из письма</source>
        <translation>без VPN (с реальным IP),  обязательно укажите параметр port из письма</translation>
    </message>
    <message>
        <source>с подпиской, а также пропишите IP в свойствах tcp/ip DVB карты</source>
        <translation>с подпиской, а также пропишите IP в свойствах tcp/ip DVB карты</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>nuvaro::TSatAccountFields</name>
    <message>
        <source>%1 cannot hold a line break.</source>
        <translation>%1 не может содержать перевод строки.</translation>
    </message>
    <message>
        <source>%1 cannot hold a control character such as a tab.</source>
        <translation>%1 не может содержать управляющий символ, например табуляцию.</translation>
    </message>
    <message>
        <source>%1 cannot hold a character that Windows-1251, in which the provider&apos;s site gets it, has no place for.</source>
        <translation>%1 не может содержать символ, которого нет в Windows-1251: в этой кодировке его получает сайт провайдера.</translation>
    </message>
    <message>
        <source>%1 cannot begin or end with a space: a [balance] section of nuvaro.conf would drop it.</source>
        <translation>%1 не может начинаться или заканчиваться пробелом: раздел [balance] в nuvaro.conf его отбросил бы.</translation>
    </message>
    <message>
        <source>%1 takes at most %2 characters: the rest was cut off.</source>
        <translation>%1 вмещает не больше %2 символов: остальное отрезано.</translation>
    </message>
    <message>
        <source>Satellite provider&apos;s account</source>
        <translation>Учётная запись спутникового провайдера</translation>
    </message>
    <message>
        <source>Pro&amp;vider:</source>
        <translation>Про&amp;вайдер:</translation>
    </message>
    <message>
        <source>Log&amp;in:</source>
        <translation>&amp;Логин:</translation>
    </message>
    <message>
        <source>Pass&amp;word:</source>
        <translation>Пар&amp;оль:</translation>
    </message>
    <message>
        <source>Sh&amp;ow</source>
        <translation>По&amp;казать</translation>
    </message>
    <message>
        <source>Satellite provider</source>
        <translation>Спутниковый провайдер</translation>
    </message>
    <message>
        <source>Satellite login</source>
        <translation>Логин у спутникового провайдера</translation>
    </message>
    <message>
        <source>Satellite password</source>
        <translation>Пароль у спутникового провайдера</translation>
    </message>
    <message>
        <source>Show the satellite password</source>
        <translation>Показать пароль спутникового провайдера</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (not a known code)</source>
        <translation>«%1» (неизвестный код)</translation>
    </message>
    <message>
        <source>The satellite login</source>
        <translation>Логин у спутникового провайдера</translation>
    </message>
    <message>
        <source>The satellite password</source>
        <translation>Пароль у спутникового провайдера</translation>
    </message>
</context>
<context>
    <name>nuvaro::TSettingsWindow</name>
    <message>
        <source>The system&apos;s language</source>
        <translation>Язык системы</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>S&amp;how</source>
        <translation>&amp;Показать</translation>
    </message>
    <message>
        <source>Show the password</source>
        <translation>Показать пароль</translation>
    </message>
    <message>
        <source>These values were read from nuvaro.conf.orig, which the program never writes: a change lasts until the next start.</source>
        <translation>Эти значения прочитаны из nuvaro.conf.orig, который программа никогда не записывает: изменение действует до следующего запуска.</translation>
    </message>
    <message>
        <source>The port &quot;%1&quot; cannot be used: give a whole number from 1 to 65535.</source>
        <translation>Порт «%1» нельзя использовать: укажите целое число от 1 до 65535.</translation>
    </message>
    <message>
        <source>&amp;Start with the session</source>
        <translation>&amp;Запускать вместе с сеансом</translation>
    </message>
    <message>
        <source>&amp;Use for all applications</source>
        <translation>&amp;Использовать для всех программ</translation>
    </message>
    <message>
        <source>While the daemon runs, the desktop&apos;s proxy points at it; the setting before is put back when it stops.</source>
        <translation>Пока демон работает, прокси рабочего стола указывает на него; прежняя настройка возвращается, когда он останавливается.</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Язык:</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>The monthly traffic limit is set in the &quot;Traffic history&quot; window.</source>
        <translation>Месячный лимит трафика задаётся в окне «История трафика».</translation>
    </message>
    <message>
        <source>&amp;Account</source>
        <translation>&amp;Учётная запись</translation>
    </message>
    <message>
        <source>&amp;Program</source>
        <translation>П&amp;рограмма</translation>
    </message>
    <message>
        <source>Start the &amp;daemon again when it stops</source>
        <translation>Снова запускать &amp;демон, когда он останавливается</translation>
    </message>
    <message>
        <source>After 5 s, then after longer pauses, up to 5 minutes; not after five ends in a row within a minute of its start.</source>
        <translation>Через 5 с, затем с большими паузами, до 5 минут; но не после пяти остановок подряд в течение минуты после запуска.</translation>
    </message>
</context>
<context>
    <name>nuvaro::TShellForm</name>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>For programs that read them:
export http_proxy=http://%1:%2/
export https_proxy=http://%1:%2/</source>
        <translation>Для программ, которые их читают:
export http_proxy=http://%1:%2/
export https_proxy=http://%1:%2/</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written (%2); the choice holds until the program ends.</source>
        <translation>Файл настроек %1 не удаётся записать (%2); выбор действует до выхода из программы.</translation>
    </message>
</context>
</TS>
