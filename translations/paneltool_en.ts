<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>SimWindow</name>
    <message>
        <source>背光开</source>
        <translation>backlight on</translation>
    </message>
    <message>
        <source>背光关</source>
        <translation>backlight OFF</translation>
    </message>
    <message>
        <source>蜂鸣器响 ♪</source>
        <translation>BUZZER ♪</translation>
    </message>
    <message>
        <source>蜂鸣器静</source>
        <translation>buzzer quiet</translation>
    </message>
    <message>
        <source>校准中：请点第 %1 个目标，共 %2 个</source>
        <translation>calibrating: tap target %1 of %2</translation>
    </message>
    <message>
        <source>触摸屏开</source>
        <translation>touch on</translation>
    </message>
    <message>
        <source>触摸屏关</source>
        <translation>touch off</translation>
    </message>
</context>
<context>
    <name>app::BuiltinModule</name>
    <message>
        <source>无法启动内置虚拟模组</source>
        <translation>Cannot start the built-in virtual module</translation>
    </message>
    <message>
        <source>虚拟模组（内置）</source>
        <translation>Built-in virtual module</translation>
    </message>
    <message>
        <source>虚拟模组（内置）</source>
        <comment>the closed port list</comment>
        <translation>Built-in module</translation>
    </message>
</context>
<context>
    <name>app::CharacterDisplay</name>
    <message>
        <source>12*12国标字符</source>
        <translation>12×12 GB2312</translation>
    </message>
    <message>
        <source>16*16国标字符</source>
        <translation>16×16 GB2312</translation>
    </message>
    <message>
        <source>24*24国标字符</source>
        <translation>24×24 GB2312</translation>
    </message>
    <message>
        <source>32*32国标字符</source>
        <translation>32×32 GB2312</translation>
    </message>
    <message>
        <source>输入坐标超出显示区域！</source>
        <translation>The position is outside the screen.</translation>
    </message>
    <message>
        <source>字符“%1”不能用GBK编码表示，模组无法显示，请删去后再发送。</source>
        <translation>The character “%1” has no GBK code, so the module cannot show it. Delete it and send again.</translation>
    </message>
    <message>
        <source>输入的字符过多！</source>
        <translation>Too many characters.</translation>
    </message>
    <message>
        <source>字符间距超过有效值。</source>
        <translation>The character spacing is out of range.</translation>
    </message>
    <message>
        <source>请选择字符大小！</source>
        <translation>Choose a character size.</translation>
    </message>
</context>
<context>
    <name>app::DemoScript</name>
    <message>
        <source>请确保图片区%1号有图片</source>
        <translation>Slots %1 must hold pictures</translation>
    </message>
</context>
<context>
    <name>app::DeviceCommands</name>
    <message>
        <source>关闭背光</source>
        <translation>Backlight off</translation>
    </message>
    <message>
        <source>打开背光</source>
        <translation>Backlight on</translation>
    </message>
    <message>
        <source>触摸屏没有打开！</source>
        <translation>The touch panel is not on.</translation>
    </message>
    <message>
        <source>    校准程序已启动，系统正在等待校准坐标，请依次点击屏上光标……<byte value="xd"/>
</source>
        <translation>    Calibration has started and waits for its points: tap each cursor on the screen in turn…<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>app::DownloadJob</name>
    <message>
        <source>是否要将波特率设置为最大 ?<byte value="xd"/>
点击“是”波特率设置为%1开始下载；点击“否”保持现波特率开始下载；点击“取消” 取消下载</source>
        <translation>Set the line rate to the highest?<byte value="xd"/>
&quot;Yes&quot; sets %1 baud and starts the download; &quot;No&quot; keeps the rate in use and starts it; &quot;Cancel&quot; cancels the download.</translation>
    </message>
    <message>
        <source>模组在%1数据发送完之前就报告了存储完成，%1被截断，下载失败！</source>
        <translation>The module reported the %1 stored before all its data had been sent: the %1 was cut short and the download failed.</translation>
    </message>
    <message>
        <source>字库</source>
        <translation>font library</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>picture</translation>
    </message>
    <message>
        <source>本机在发送%1数据时停顿了 %2 秒，线路上的空档接近或超过了模组等待数据的时限（2 秒）：模组可能已离开下载，并把之后收到的数据当作指令执行。</source>
        <translation>This computer stalled for %2 s while sending the %1 data, leaving a gap on the line near or beyond the time the module waits for data (2 s): the module may have left the download and run the data that came after as commands.</translation>
    </message>
    <message>
        <source>下载%1时模组发来了报告 %2：它已离开下载，之后收到的数据可能被当作指令执行了。</source>
        <translation>The module sent the report %2 during the %1 download: it has left the download, and the data it received after that may have been run as commands.</translation>
    </message>
    <message>
        <source>已发出 %1 字节（共 %2 字节），其余未发送。</source>
        <translation> %1 of %2 bytes had been sent; the rest was not sent.</translation>
    </message>
    <message>
        <source>模组没有在时限内报告%1已存储，下载超时。</source>
        <translation>The module did not report the %1 stored in time: the download timed out.</translation>
    </message>
    <message>
        <source>下载已取消。</source>
        <translation>Download cancelled.</translation>
    </message>
    <message>
        <source>下载中止：串口已断开或无法重新打开，之后的项目没有发出。</source>
        <translation>Download stopped: the port was lost or could not be opened again; the items after it were not sent.</translation>
    </message>
    <message>
        <source>%1/%2 %3/%4KB 剩%5秒</source>
        <translation>%1/%2 %3/%4KB %5s</translation>
    </message>
    <message numerus="yes">
        <source>串口已重新接入。刚才的下载没有完成：%1。<byte value="xd"/>
<byte value="xd"/>
现在发送它们吗？</source>
        <translation>
            <numerusform>The port is back. The last download did not finish: %1.<byte value="xd"/>
<byte value="xd"/>
Send it now?</numerusform>
            <numerusform>The port is back. The last download did not finish: %1.<byte value="xd"/>
<byte value="xd"/>
Send them now?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>app::FlashRecord</name>
    <message>
        <source>无法创建文件夹</source>
        <translation>cannot create the folder</translation>
    </message>
    <message>
        <source>本工具下载过的位号：%1</source>
        <translation>Slots this tool downloaded to: %1</translation>
    </message>
    <message>
        <source>位号 %1 中已有本工具下载的图片 %2（%3 * %4，%5），将被覆盖。<byte value="xd"/>
</source>
        <translation>Slot %1 holds the picture %2 this tool downloaded (%3 * %4, %5); it will be overwritten.<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>app::FontDownload</name>
    <message>
        <source>此操作将擦除Flash中存储的所有字库数据<byte value="xd"/>
<byte value="xd"/>
       确定要擦除字库区吗?</source>
        <translation>This erases every font library stored in the Flash.<byte value="xd"/>
<byte value="xd"/>
       Erase the font area?</translation>
    </message>
    <message>
        <source>请添加字库文件！</source>
        <translation>Add font library files first.</translation>
    </message>
    <message>
        <source>打开文件失败！</source>
        <translation>Opening the file failed.</translation>
    </message>
    <message>
        <source>字库文件为空！</source>
        <translation>The font library file is empty.</translation>
    </message>
    <message>
        <source>准备下载第 %1 个字库文件,共%2个。<byte value="xd"/>
            当前波特率为%3,约需要 %4 s完成。<byte value="xd"/>
  </source>
        <translation>Ready to download font library file %1 of %2.<byte value="xd"/>
            At %3 baud it takes about %4 s.<byte value="xd"/>
  </translation>
    </message>
    <message>
        <source>字库下载完成！</source>
        <translation>Font libraries downloaded.</translation>
    </message>
    <message>
        <source>请检查模组中的字库；模组若把数据当作指令执行过，图片和其他字库也可能已被改动。</source>
        <translation>Check the module&apos;s font libraries; if the module ran data as commands, the pictures and the other libraries may have changed too.</translation>
    </message>
    <message numerus="yes">
        <source>还有 %n 个字库没有存入模组（从“%1”起）</source>
        <translation>
            <numerusform>%n font library was not stored in the module (“%1”)</numerusform>
            <numerusform>%n font libraries were not stored in the module (from “%1” on)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>app::FontList</name>
    <message>
        <source>字体大小</source>
        <translation>Character size</translation>
    </message>
    <message>
        <source>字库路径</source>
        <translation>Font library path</translation>
    </message>
    <message>
        <source>8*8 Asc II码</source>
        <translation>8×8 ASCII</translation>
    </message>
    <message>
        <source>%1*%1国标汉字</source>
        <translation>%1×%1 GB2312</translation>
    </message>
    <message>
        <source>没有找到文件！</source>
        <translation>File not found.</translation>
    </message>
    <message>
        <source>选择字库文件（*.txt）所在的文件夹</source>
        <translation>Choose the folder that holds the font library files (*.txt)</translation>
    </message>
</context>
<context>
    <name>app::Palette</name>
    <message>
        <source>调色板尚未发送，先发送记住的调色板（前景色 %1，背景色 %2）。<byte value="xd"/>
</source>
        <translation>The palette has not been sent yet: the remembered palette goes first (foreground %1, background %2).<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>app::PictureCommands</name>
    <message>
        <source>1. 可添加 PNG、JPEG、GIF、WebP、TIFF、SVG、BMP 等图片。24位或32位BMP位图须与屏幕大小相同，按原样转换；其它图片按每行的缩放和抖动方式转换，可先预览。<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>1. PNG, JPEG, GIF, WebP, TIFF, SVG, BMP and other pictures can be added. A 24-bit or 32-bit BMP must be the size of the screen and is converted as it is; other pictures are converted with the fit and dither of their row, which Preview shows first.<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>2. A区存储空间较大，通常存储满屏图片。<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>2. Area A is the larger one and usually holds full-screen pictures.<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>3. B区通常存储小图片，存储空间根据不同图片大小分为三个区，分区存储量大小如下：<byte value="xd"/>
</source>
        <translation>3. Area B usually holds small pictures. It is divided into three parts by picture size:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>     0-63号：满屏图片 ≧ 数据量 ≧ 384Kbyte；<byte value="xd"/>
</source>
        <translation>     slots 0-63: full screen ≥ data size ≥ 384 KB;<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>     64-127号：384Kbyte &gt; 数据量 ≧ 64Kbyte；<byte value="xd"/>
</source>
        <translation>     slots 64-127: 384 KB &gt; data size ≥ 64 KB;<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>     128-191号：数据量 &lt; 64Kbyte。<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>     slots 128-191: data size &lt; 64 KB.<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>4. 图片数据量计算方法：<byte value="xd"/>
  数据量 = 图片宽度(像素)*图片高度(像素)*2+1024。<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>4. The data size of a picture:<byte value="xd"/>
  data size = width (pixels) × height (pixels) × 2 + 1024.<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>5. 不同模组数据存储空间略有区别（尤其是3.5寸串口模组A区和B区的分区方式与其他模组存在较大异），请参考相关模组的使用说明书。</source>
        <translation>5. The storage differs a little from module to module (the 3.5-inch module divides areas A and B quite differently from the others): see the manual of your module.</translation>
    </message>
    <message>
        <source>此操作将擦除Flash中存储的所有图片数据<byte value="xd"/>
<byte value="xd"/>
       确定要擦除图片区吗?</source>
        <translation>This erases every picture stored in the Flash.<byte value="xd"/>
<byte value="xd"/>
       Erase the picture area?</translation>
    </message>
    <message>
        <source>输入的坐标有误！</source>
        <translation>The coordinates are wrong.</translation>
    </message>
    <message>
        <source>此版本无帮助信息，请参考相关说明文档。</source>
        <translation>This version has no help here; see the documentation.</translation>
    </message>
</context>
<context>
    <name>app::PictureDownload</name>
    <message>
        <source>正在分析列表中文件……<byte value="xd"/>
</source>
        <translation>Reading the files of the list…<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>正在分析图片文件……<byte value="xd"/>
</source>
        <translation>Reading the picture file…<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>列表中没有文件！</source>
        <translation>The list holds no file.</translation>
    </message>
    <message>
        <source>没有选中文件！</source>
        <translation>No file is selected.</translation>
    </message>
    <message>
        <source>位号“%1”超出范围（0 到 %2），图片未下载：<byte value="xd"/>
%3</source>
        <translation>Slot &apos;%1&apos; is out of range (0 to %2); the picture was not downloaded:<byte value="xd"/>
%3</translation>
    </message>
    <message>
        <source>请选择文件！</source>
        <translation>Choose a file.</translation>
    </message>
    <message>
        <source>%1 * %2像素</source>
        <translation>%1 × %2 pixels</translation>
    </message>
    <message>
        <source>当前波特率为%1,约需要 %2 s完成。<byte value="xd"/>
</source>
        <translation>At %1 baud it takes about %2 s.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>正在下载第%1个文件，共%2个。<byte value="xd"/>
            图片大小%3。%4</source>
        <translation>Downloading file %1 of %2.<byte value="xd"/>
            Picture size %3. %4</translation>
    </message>
    <message>
        <source>准备下载，图片大小%1<byte value="xd"/>
            %2</source>
        <translation>Ready to download, picture size %1<byte value="xd"/>
            %2</translation>
    </message>
    <message>
        <source>全部%1张图片下载完成！</source>
        <translation>All %1 pictures downloaded.</translation>
    </message>
    <message>
        <source>下载完成！</source>
        <translation>Download complete.</translation>
    </message>
    <message>
        <source>请检查位号 %1 的图片；模组若把数据当作指令执行过，其他位号的图片和字库也可能已被改动。</source>
        <translation>Check the picture in slot %1; if the module ran data as commands, the pictures in other slots and the font libraries may have changed too.</translation>
    </message>
    <message numerus="yes">
        <source>还有 %n 张图片没有存入模组（从“%1”起）</source>
        <translation>
            <numerusform>%n picture was not stored in the module (“%1”)</numerusform>
            <numerusform>%n pictures were not stored in the module (from “%1” on)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>app::PictureList</name>
    <message>
        <source>  有%1个文件未添加成功！  请添加分辨率为%2*%3的图片</source>
        <translation>  %1 file(s) were not added.  Add pictures of %2×%3 pixels</translation>
    </message>
    <message>
        <source>图片文件(%1)</source>
        <translation>Pictures (%1)</translation>
    </message>
    <message>
        <source>可以一次框选多个文件</source>
        <translation>You can select several files at once.</translation>
    </message>
    <message>
        <source>没有文件被选中！</source>
        <translation>No file is selected.</translation>
    </message>
    <message>
        <source>列表未保存：%1含有换行符，无法写成列表中的一行。</source>
        <translation>The list was not saved: %1 contains a line break and cannot be written as one line of the list.</translation>
    </message>
    <message>
        <source>列表未保存：%1含有 GBK 编码无法表示的字符。</source>
        <translation>The list was not saved: %1 contains characters that GBK cannot encode.</translation>
    </message>
    <message>
        <source>列表未保存：无法写入 %1（%2）</source>
        <translation>The list was not saved: cannot write %1 (%2)</translation>
    </message>
    <message>
        <source>加载文件失败！<byte value="xd"/>
列表文件不是 GBK 编码的文本。</source>
        <translation>Loading the file failed.<byte value="xd"/>
The list file is not GBK text.</translation>
    </message>
    <message>
        <source>加载文件失败！</source>
        <translation>Loading the file failed.</translation>
    </message>
    <message>
        <source>列表配置文件(*.*)</source>
        <translation>List files (*.*)</translation>
    </message>
    <message>
        <source>列表配置文件(*.kin)</source>
        <translation>List files (*.kin)</translation>
    </message>
    <message>
        <source>选项文件 %1 已损坏：原文件另存为 %2，再写入新的选项文件。</source>
        <translation>The choices file %1 was damaged: it was kept as %2, and a new choices file was written.</translation>
    </message>
    <message>
        <source>选项文件 %1 已损坏或无法读取（%2）：各行的适配和抖动取其文件的默认值。</source>
        <translation>The choices file %1 is damaged or cannot be read (%2): every row takes its file&apos;s default fit and dither.</translation>
    </message>
    <message>
        <source>不是列表的选项文件</source>
        <translation>not a choices file of a list</translation>
    </message>
</context>
<context>
    <name>app::PicturePreview</name>
    <message>
        <source>位号 %1：无法在所选模组上显示：%2。</source>
        <translation>Slot %1: cannot be shown on the chosen model: %2.</translation>
    </message>
    <message>
        <source>位号 %1：%2 * %3 像素</source>
        <translation>Slot %1: %2 × %3 pixels</translation>
    </message>
    <message>
        <source>（原图 %1 * %2 像素）</source>
        <translation> (original %1 × %2 pixels)</translation>
    </message>
    <message>
        <source>，未选择模组型号</source>
        <translation>, no module model chosen</translation>
    </message>
</context>
<context>
    <name>app::RateFinder</name>
    <message>
        <source>模组的波特率：%1</source>
        <translation>Module&apos;s rate: %1</translation>
    </message>
    <message>
        <source>模组在任何波特率（%1）下都没有应答握手，请检查模组的供电和串口连接</source>
        <translation>The module answered the handshake at none of the rates (%1); check the module&apos;s power supply and serial connection</translation>
    </message>
</context>
<context>
    <name>app::Settings</name>
    <message>
        <source>设置文件 %1：没有读取，以默认设置启动，不写入该文件</source>
        <translation>settings file %1; not read, starting on the defaults and leaving that file alone</translation>
    </message>
</context>
<context>
    <name>app::Shapes</name>
    <message>
        <source>超出最大指令长度！</source>
        <translation>The command would be too long.</translation>
    </message>
    <message>
        <source>坐标有误！</source>
        <translation>The coordinates are wrong.</translation>
    </message>
    <message>
        <source>圆心坐标有误！</source>
        <translation>The centre is wrong.</translation>
    </message>
    <message>
        <source>半径有误！</source>
        <translation>The radius is wrong.</translation>
    </message>
    <message>
        <source>超出显示区域！</source>
        <translation>Outside the screen.</translation>
    </message>
    <message>
        <source>坐标值超出显示区域！</source>
        <translation>The point is outside the screen.</translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>--baud %1：应为 %2</source>
        <translation>--baud %1: expected %2</translation>
    </message>
    <message>
        <source>用法：panelctl 命令 [选项]

命令：
</source>
        <translation>Usage: panelctl COMMAND [options]

Commands:
</translation>
    </message>
    <message>
        <source>
“panelctl 命令 --help”说明一个命令；“panelctl --version”显示版本。
</source>
        <translation>
&apos;panelctl COMMAND --help&apos; describes a command; &apos;panelctl --version&apos; prints the version.
</translation>
    </message>
    <message>
        <source>未知命令“%1”（试试 panelctl --help）</source>
        <translation>unknown command &apos;%1&apos; (try panelctl --help)</translation>
    </message>
    <message>
        <source>没有给出命令（试试 panelctl --help）</source>
        <translation>no command given (try panelctl --help)</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>FAILED</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>PORT</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>RESULT</translation>
    </message>
    <message>
        <source>字节数</source>
        <translation>BYTES</translation>
    </message>
    <message>
        <source>秒数</source>
        <translation>SECONDS</translation>
    </message>
    <message>
        <source>未成功</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>panelctl %1：无法写入 %2：%3
</source>
        <translation>panelctl %1: cannot write %2: %3
</translation>
    </message>
    <message>
        <source>从 %2 以 %3 像素绘出 %1 个字形，%4 个空白</source>
        <translation>%1 glyphs drawn from %2 at %3 px, %4 blank</translation>
    </message>
    <message>
        <source>%1 是点阵控制台字体：只能生成 8x8 字库（--size 8）</source>
        <translation>%1 is a bitmap console font: it makes the 8x8 library only (--size 8)</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 无法生成 8x8 字库：%2</source>
        <translation>%1 cannot make the 8x8 library: %2</translation>
    </message>
    <message>
        <source>从 %2 取得 %1 个字形，%3 个空白</source>
        <translation>%1 glyphs taken from %2, %3 blank</translation>
    </message>
    <message>
        <source>要生成的字库：8（8x8 ASCII）、12、16、24 或 32（GB2312）。</source>
        <translation>Library to make: 8 (8x8 ASCII), 12, 16, 24 or 32 (GB2312).</translation>
    </message>
    <message>
        <source>绘制所用的字体：轮廓字体（.ttf、.otf、.ttc），或对 --size 8 用 8x8 点阵控制台字体（PSF，.psf 或 .psf.gz），其字形原样取用。</source>
        <translation>Font to draw from: an outline font (.ttf, .otf, .ttc), or for --size 8 an 8x8 bitmap console font (PSF, .psf or .psf.gz), whose glyphs are taken as they are.</translation>
    </message>
    <message>
        <source>要写入的文件或文件夹（默认：当前文件夹中以字库本身命名的文件，如 1616.txt）。</source>
        <translation>File or folder to write (default: the library&apos;s own name, such as 1616.txt, in the current folder).</translation>
    </message>
    <message>
        <source>绘制模组可存储的字库：12、16、24 和 32 点阵为 GB2312 字符集，8x8 为 ASCII；字体缺少的字符留空。</source>
        <translation>Draws a font library the module can store: the GB2312 set for 12, 16, 24 and 32 dots, ASCII for 8x8; characters the font lacks stay blank.</translation>
    </message>
    <message>
        <source>无法打开 %1：%2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>%1 是空的</source>
        <translation>%1 is empty</translation>
    </message>
    <message>
        <source>线路拒绝了下载</source>
        <translation>the link refused the download</translation>
    </message>
    <message>
        <source>没有可发送的内容</source>
        <translation>nothing to send</translation>
    </message>
    <message>
        <source>无法读取 %1</source>
        <translation>cannot read %1</translation>
    </message>
    <message>
        <source>串口丢失或无法再次打开</source>
        <translation>the port was lost or could not be opened again</translation>
    </message>
    <message>
        <source>模组未按时回报字库已存储</source>
        <translation>the module did not report the library stored in time</translation>
    </message>
    <message>
        <source>字库尚未发送完，模组就回报已存储：字库被截断</source>
        <translation>the module reported a library stored before all of it had been sent: the library was cut short</translation>
    </message>
    <message>
        <source>下载已取消</source>
        <translation>the download was cancelled</translation>
    </message>
    <message>
        <source>下载被停止</source>
        <translation>the download was stopped</translation>
    </message>
    <message>
        <source>字库，按此顺序下载；每个文件的名称（%1）表明它是哪个字库。</source>
        <translation>Font libraries, downloaded in this order; each file&apos;s name (%1) says which library it is.</translation>
    </message>
    <message>
        <source>把字库逐个下载到模组的 Flash，每个都等待模组的字库已存储回报。</source>
        <translation>Downloads font libraries into the module&apos;s Flash, one after another, each awaiting the module&apos;s font-stored report.</translation>
    </message>
    <message>
        <source>需要 --port DEV 和至少一个 FILE</source>
        <translation>needs --port DEV and at least one FILE</translation>
    </message>
    <message>
        <source>%1 没有回报：再次发送（第 %2 次重试，共 %3 次）</source>
        <translation>no report for %1: sending it again (retry %2 of %3)</translation>
    </message>
    <message>
        <source>一条指令文本，如 aa00cc33c33c。</source>
        <translation>A command text, e.g. aa00cc33c33c.</translation>
    </message>
    <message>
        <source>以大写十六进制字节对打印指令文本所得的字节。</source>
        <translation>Prints the bytes a command text gives, as upper-case hex pairs.</translation>
    </message>
    <message>
        <source>指令文本，逐条写出。</source>
        <translation>Command texts, written one after another.</translation>
    </message>
    <message>
        <source>打开设备（8 数据位，无校验位，2 停止位），写出每条指令文本，等到写完后关闭。</source>
        <translation>Opens the device (8 data bits, no parity, 2 stop bits), writes each command text, waits until written and closes.</translation>
    </message>
    <message>
        <source>需要 --port DEV 和至少一个 TEXT</source>
        <translation>needs --port DEV and at least one TEXT</translation>
    </message>
    <message>
        <source>字节未全部发出</source>
        <translation>the bytes did not all go out</translation>
    </message>
    <message>
        <source>S 秒后停止（默认：直到被中断）。</source>
        <translation>Stop after S seconds (default: until interrupted).</translation>
    </message>
    <message>
        <source>以带时间戳的十六进制打印设备发来的字节。</source>
        <translation>Prints the bytes the device sends, as hex with time stamps.</translation>
    </message>
    <message>
        <source>一次只监听一个 --port</source>
        <translation>listens to one --port at a time</translation>
    </message>
    <message>
        <source>需要 --port DEV 和 --seconds S &gt;= 0</source>
        <translation>needs --port DEV and --seconds S &gt;= 0</translation>
    </message>
    <message>
        <source>设备已断开</source>
        <translation>the device went away</translation>
    </message>
    <message>
        <source>模组，其屏幕限定坐标范围：%1（默认 %2）。</source>
        <translation>The module, whose screen bounds the coordinates: %1 (default %2).</translation>
    </message>
    <message>
        <source>前景色，十六进制 RRGGBB：先发送调色板。</source>
        <translation>Foreground colour, RRGGBB in hex: the palette is sent first.</translation>
    </message>
    <message>
        <source>背景色，十六进制 RRGGBB：先发送调色板。</source>
        <translation>Background colour, RRGGBB in hex: the palette is sent first.</translation>
    </message>
    <message>
        <source>需要 --port DEV（见 panelctl %1 --help）</source>
        <translation>needs --port DEV (see panelctl %1 --help)</translation>
    </message>
    <message>
        <source>--model %1：应为 %2</source>
        <translation>--model %1: expected %2</translation>
    </message>
    <message>
        <source> 或 </source>
        <translation> or </translation>
    </message>
    <message>
        <source>--%1 %2：应为六位十六进制数 RRGGBB，如 000000 或 ffffff</source>
        <translation>--%1 %2: expected six hex digits RRGGBB, such as 000000 or ffffff</translation>
    </message>
    <message>
        <source>模组未在波特率 %1 下应答握手</source>
        <translation>the module did not answer the handshake at %1 baud</translation>
    </message>
    <message>
        <source>发送握手；仅当模组应答（200 ms 内）时以 0 退出。</source>
        <translation>Sends the handshake; exits 0 only when the module answers (within 200 ms).</translation>
    </message>
    <message>
        <source>不接受参数</source>
        <translation>takes no arguments</translation>
    </message>
    <message>
        <source>打开或关闭背光。</source>
        <translation>Switch the backlight on or off.</translation>
    </message>
    <message>
        <source>打开或关闭模组的背光。</source>
        <translation>Switches the module&apos;s backlight on or off.</translation>
    </message>
    <message>
        <source>应为 on 或 off</source>
        <translation>expected on or off</translation>
    </message>
    <message>
        <source>让模组的蜂鸣器响 100 ms。</source>
        <translation>Sounds the module&apos;s buzzer for 100 ms.</translation>
    </message>
    <message>
        <source>打开或关闭触摸屏，或开始校准（先打开触摸屏；模组随后等待三次按压）。</source>
        <translation>Switch the touch panel on or off, or start its calibration (the panel is switched on first; the module then waits for three presses).</translation>
    </message>
    <message>
        <source>打开或关闭触摸屏，或开始其校准。</source>
        <translation>Switches the touch panel on or off, or starts its calibration.</translation>
    </message>
    <message>
        <source>应为 on、off 或 calibrate</source>
        <translation>expected on, off or calibrate</translation>
    </message>
    <message>
        <source>新的波特率：%1。</source>
        <translation>The new rate: %1.</translation>
    </message>
    <message>
        <source>同时更改模组和工具的波特率：波特率指令以当前波特率（--baud）发出，串口以 NEW 重新打开，并且在 NEW 下的握手必须得到应答。</source>
        <translation>Changes the line rate of the module and of the tool together: the rate command goes out at the rate in use (--baud), the port reopens at NEW, and a handshake at NEW must be answered.</translation>
    </message>
    <message>
        <source>应为一个新的波特率 NEW：%1</source>
        <translation>expected one NEW rate: %1</translation>
    </message>
    <message>
        <source>发送模组绘图所用的调色板（不给 --fore 或 --back 时，用窗口的初始颜色：0000FF 底上 000000）。</source>
        <translation>Sends the palette the module draws with (without --fore or --back, the window&apos;s first colours: 000000 on 0000FF).</translation>
    </message>
    <message>
        <source>用模组的调色板在其屏幕上绘图，如同绘图页面。SHAPE 及其参数：
  clear                       用背景色填满屏幕
  rect L,T,R,B...             矩形（至多 19 个）；--fill 填充它们
  circle X,Y R                完全在屏幕上的圆
  point X,Y                   一个点
  points X,Y...               多个点（至多 30 个）
  line X1,Y1 X2,Y2            一条直线
  polyline X,Y X,Y...         经过 2 到 30 个点的折线
坐标从 0 到屏幕的宽和高。</source>
        <translation>Draws on the module&apos;s screen with its palette, as the graphics page does. SHAPE and its arguments:
  clear                       fill the screen with the background colour
  rect L,T,R,B...             rectangles (up to 19); --fill fills them
  circle X,Y R                a circle wholly on the screen
  point X,Y                   one point
  points X,Y...               points (up to 30)
  line X1,Y1 X2,Y2            a line
  polyline X,Y X,Y...         lines through 2 to 30 points
Coordinates run from 0 to the screen&apos;s width and height.</translation>
    </message>
    <message>
        <source>用调色板的前景色或背景色绘制（默认前景色 fore）。</source>
        <translation>Draw in the palette&apos;s fore or back colour (default fore).</translation>
    </message>
    <message>
        <source>rect：填充矩形，而不是只画边框。</source>
        <translation>rect: fill the rectangles instead of outlining them.</translation>
    </message>
    <message>
        <source>clear、rect、circle、point、points、line 或 polyline。</source>
        <translation>clear, rect, circle, point, points, line or polyline.</translation>
    </message>
    <message>
        <source>图形的坐标（见下）。</source>
        <translation>The shape&apos;s coordinates (below).</translation>
    </message>
    <message>
        <source>--colour %1：应为 fore 或 back</source>
        <translation>--colour %1: expected fore or back</translation>
    </message>
    <message>
        <source>应为一个图形 SHAPE：clear、rect、circle、point、points、line 或 polyline</source>
        <translation>expected a SHAPE: clear, rect, circle, point, points, line or polyline</translation>
    </message>
    <message>
        <source>%1 接受 %2 到 %3 个点 X,Y</source>
        <translation>%1 takes %2 to %3 points X,Y</translation>
    </message>
    <message>
        <source>%1：应为屏幕（%2）上的 X,Y</source>
        <translation>%1: expected X,Y on the screen (%2)</translation>
    </message>
    <message>
        <source>clear 不接受坐标</source>
        <translation>clear takes no coordinates</translation>
    </message>
    <message>
        <source>rect 接受 1 到 %1 个矩形 L,T,R,B</source>
        <translation>rect takes 1 to %1 rectangles L,T,R,B</translation>
    </message>
    <message>
        <source>%1：应为屏幕（%2）上的 L,T,R,B，且 L &lt;= R、T &lt;= B</source>
        <translation>%1: expected L,T,R,B with L &lt;= R and T &lt;= B on the screen (%2)</translation>
    </message>
    <message>
        <source>circle 接受 X,Y R</source>
        <translation>circle takes X,Y R</translation>
    </message>
    <message>
        <source>未知图形“%1”：应为 clear、rect、circle、point、points、line 或 polyline</source>
        <translation>unknown shape &apos;%1&apos;: expected clear, rect, circle, point, points, line or polyline</translation>
    </message>
    <message>
        <source>文字左上角的位置（默认 0,0）。</source>
        <translation>Position of the text&apos;s top left corner (default 0,0).</translation>
    </message>
    <message>
        <source>字符大小：12、16、24 或 32（必填；模组需要有该字库）。</source>
        <translation>Character size: 12, 16, 24 or 32 (required; the module needs that font library).</translation>
    </message>
    <message>
        <source>字符间的水平和垂直间距，0 到 255（默认 0,0）。</source>
        <translation>Horizontal and vertical spacing between characters, 0 to 255 (default 0,0).</translation>
    </message>
    <message>
        <source>字符绘制哪些部分：fore、back、both 或 none（默认 both）。</source>
        <translation>What of the characters is drawn: fore, back, both or none (default both).</translation>
    </message>
    <message>
        <source>文字，以 GBK 发送（至多 200 字节）；其中的 \n 另起一行。</source>
        <translation>The text, sent in GBK (at most 200 bytes); \n in it starts a new line.</translation>
    </message>
    <message>
        <source>在屏幕上写文字，如同文字页面的“发送&gt;&gt;”：先发间距，再以调色板的颜色发文字（--fore 和 --back 设定颜色；否则为 0000FF 底上 000000）。</source>
        <translation>Writes text on the screen, as the text page&apos;s &quot;发送&gt;&gt;&quot;: the spacing, then the text in the palette&apos;s colours (--fore and --back set them; otherwise 000000 on 0000FF).</translation>
    </message>
    <message>
        <source>应为一个 TEXT（含空格时请加引号）</source>
        <translation>expected one TEXT (quote it when it holds spaces)</translation>
    </message>
    <message>
        <source>--size N：应为 12、16、24 或 32</source>
        <translation>--size N: expected 12, 16, 24 or 32</translation>
    </message>
    <message>
        <source>--show：应为 fore、back、both 或 none</source>
        <translation>--show: expected fore, back, both or none</translation>
    </message>
    <message>
        <source>--at X,Y：应为屏幕（%1）上的一个点</source>
        <translation>--at X,Y: expected a point on the screen (%1)</translation>
    </message>
    <message>
        <source>--spacing H,V：应为两个 0 到 255 的数</source>
        <translation>--spacing H,V: expected two numbers from 0 to 255</translation>
    </message>
    <message>
        <source>“%1”无法用 GBK 表示：模组无法显示</source>
        <translation>&apos;%1&apos; cannot be written in GBK: the module cannot show it</translation>
    </message>
    <message>
        <source>文字在 GBK 中占 %1 字节；至多可容纳 %2 字节</source>
        <translation>the text takes %1 bytes in GBK; at most %2 fit</translation>
    </message>
    <message>
        <source>图片的位号，0 到 65535。</source>
        <translation>The picture&apos;s slot, 0 to 65535.</translation>
    </message>
    <message>
        <source>在整个屏幕上显示模组 Flash 中存储的一张图片。</source>
        <translation>Shows a picture stored in the module&apos;s Flash on the whole screen.</translation>
    </message>
    <message>
        <source>应为一个 0 到 65535 的位号 SLOT</source>
        <translation>expected one SLOT from 0 to 65535</translation>
    </message>
    <message>
        <source>要显示的图片部分。</source>
        <translation>The part of the picture to show.</translation>
    </message>
    <message>
        <source>其左上角在屏幕上的位置。</source>
        <translation>Where its top left corner goes on the screen.</translation>
    </message>
    <message>
        <source>在屏幕的某一点显示已存储图片的一部分。</source>
        <translation>Shows a part of a stored picture at a point of the screen.</translation>
    </message>
    <message>
        <source>应为 SLOT L,T,R,B X,Y</source>
        <translation>expected SLOT L,T,R,B X,Y</translation>
    </message>
    <message>
        <source>区域和点必须在屏幕（%1）上，且 L &lt;= R、T &lt;= B</source>
        <translation>the area and the point must lie on the screen (%1), L &lt;= R and T &lt;= B</translation>
    </message>
    <message>
        <source>对窗口的“擦除……？”提问回答“是”（必填）。</source>
        <translation>Answer the window&apos;s question &quot;erase ...?&quot; with yes (required).</translation>
    </message>
    <message>
        <source>要擦除的 Flash 区域。</source>
        <translation>The Flash area to erase.</translation>
    </message>
    <message>
        <source>擦除模组 Flash 中的所有图片或所有字库，并等待模组的回报（至多 30 s）。</source>
        <translation>Erases every picture or every font library in the module&apos;s Flash, and waits for the module&apos;s report (up to 30 s).</translation>
    </message>
    <message>
        <source>应为 pictures 或 fonts</source>
        <translation>expected pictures or fonts</translation>
    </message>
    <message>
        <source>擦除无法撤销：请给出 --yes</source>
        <translation>erasing cannot be undone: give --yes</translation>
    </message>
    <message>
        <source>模组未在 %1 s 内回报区域已擦除</source>
        <translation>the module did not report the area erased within %1 s</translation>
    </message>
    <message>
        <source>图片所对应屏幕的模组：%1。不给出则不检查尺寸。</source>
        <translation>The module whose screen the picture is for: %1. Without it no size is checked.</translation>
    </message>
    <message>
        <source>图像如何适配屏幕：%1（默认 none；其他方式都需要 --model）。</source>
        <translation>How the image meets the screen: %1 (default none; any other needs --model).</translation>
    </message>
    <message>
        <source>按模组的颜色抖动：%1（默认 none）。</source>
        <translation>Dithering towards the module&apos;s colours: %1 (default none).</translation>
    </message>
    <message>
        <source>透明部分后面的颜色，十六进制 RRGGBB（默认 000000）。</source>
        <translation>Colour behind transparent parts, RRGGBB in hex (default 000000).</translation>
    </message>
    <message>
        <source>另把模组将显示的画面写成 PNG 文件。</source>
        <translation>Also write what the module will show as a PNG file.</translation>
    </message>
    <message>
        <source>--background %1：应为六位十六进制数 RRGGBB，如 000000 或 ffffff</source>
        <translation>--background %1: expected six hex digits RRGGBB, such as 000000 or ffffff</translation>
    </message>
    <message>
        <source>--fit %1 需要 --model（屏幕的尺寸）</source>
        <translation>--fit %1 needs --model (the screen&apos;s size)</translation>
    </message>
    <message>
        <source>--preview：应为文件名</source>
        <translation>--preview: expected a file name</translation>
    </message>
    <message>
        <source>%1：无法写入预览（%2）</source>
        <translation>%1: cannot write the preview (%2)</translation>
    </message>
    <message>
        <source>一幅图像：PNG、JPEG、GIF、WebP、TIFF、SVG、BMP 或 Qt 能读取的其他格式。</source>
        <translation>An image: PNG, JPEG, GIF, WebP, TIFF, SVG, BMP or another kind Qt reads.</translation>
    </message>
    <message>
        <source>图片数据：宽和高（各 16 位，高字节在前），然后是 RGB565 像素，高字节在前，首行在前。</source>
        <translation>The picture data: width and height (16 bits each, high byte first), then RGB565 pixels, high byte first, top row first.</translation>
    </message>
    <message>
        <source>写出模组为一幅图像存储的图片数据。普通 BMP（无选项）原样转换。IN 必须是普通文件；OUT 先写在其旁边再改名就位，且不得是 IN。</source>
        <translation>Writes the picture data the module stores for an image. A plain BMP (no options) is converted as it is. IN must be a regular file; OUT is written beside itself and renamed into place, and may not be IN.</translation>
    </message>
    <message>
        <source>应为 IN 和 OUT（见 panelctl convert --help）</source>
        <translation>expected IN and OUT (see panelctl convert --help)</translation>
    </message>
    <message>
        <source>--preview %1：预览需要单独的文件（不能是 IN 或 OUT）</source>
        <translation>--preview %1: the preview needs a file of its own (not IN or OUT)</translation>
    </message>
    <message>
        <source>BMP 格式有误：文件被截短，%2 个像素中缺少 %1 个</source>
        <translation>malformed BMP: the file is cut short, %1 of %2 pixels missing</translation>
    </message>
    <message>
        <source>停在位号“%1”（%2）：没有图片数据（无法读取、不是能读取的图像、过大，或位号超出 0..65535）；后面的图片未发送</source>
        <translation>stopped at slot &apos;%1&apos; (%2): no picture data (unreadable, not an image it reads, too large, or a slot beyond 0..65535); later pictures were not sent</translation>
    </message>
    <message>
        <source>模组未按时回报图片已存储</source>
        <translation>the module did not report the picture stored in time</translation>
    </message>
    <message>
        <source>图片数据尚未发送完，模组就回报已存储：图片被截断</source>
        <translation>the module reported the picture stored before all its data had been sent: the picture was cut short</translation>
    </message>
    <message>
        <source>模组 Flash 中的位号，0 到 65535（必填）。</source>
        <translation>Slot number in the module&apos;s Flash, 0 to 65535 (required).</translation>
    </message>
    <message>
        <source>工具保存的图片列表；除非给出 --fit 或 --dither，每行的适配和抖动取自其选项文件。</source>
        <translation>A picture list as the tool saves it; each row&apos;s fit and dither come from its choices file unless --fit or --dither is given.</translation>
    </message>
    <message>
        <source>一幅图像（BMP、PNG、JPEG……）。</source>
        <translation>An image (BMP, PNG, JPEG, ...).</translation>
    </message>
    <message>
        <source>把列表中的每张图片从首行起依次下载到模组的 Flash，各存于其行的位号，如同工具的“下载全部”。</source>
        <translation>Downloads every picture of a list into the module&apos;s Flash, from the top row down, each under its row&apos;s slot, as the tool&apos;s &quot;下载全部&quot;.</translation>
    </message>
    <message>
        <source>把一张图片下载到模组 Flash 的一个位号，如同工具的“下载选中”。</source>
        <translation>Downloads one picture into the module&apos;s Flash under a slot, as the tool&apos;s &quot;下载选中&quot;.</translation>
    </message>
    <message>
        <source>需要 --port DEV 和一个 LIST.kin</source>
        <translation>needs --port DEV and one LIST.kin</translation>
    </message>
    <message>
        <source>需要 --port DEV、--slot N 和一个 FILE.bmp</source>
        <translation>needs --port DEV, --slot N and one FILE.bmp</translation>
    </message>
    <message>
        <source>--slot N：应为 0 到 65535 的数</source>
        <translation>--slot N: expected a number from 0 to 65535</translation>
    </message>
    <message>
        <source>位号 %1（%2）没有回报：再次发送（第 %3 次重试，共 %4 次）</source>
        <translation>no report for slot %1 (%2): sending it again (retry %3 of %4)</translation>
    </message>
    <message>
        <source>打印对象的 JSON 数组（path、name、device、description、manufacturer、serial、vid、pid）。</source>
        <translation>Print a JSON array of objects (path, name, device, description, manufacturer, serial, vid, pid).</translation>
    </message>
    <message>
        <source>列出串口，USB 转接器在前，每行一个：要打开的路径（有稳定的 /dev/serial/by-id 名称时用它）和该串口是什么。闲置的旧式 ttyS 串口不列出。</source>
        <translation>List the serial ports, USB adapters first, one a line: the path to open (the stable /dev/serial/by-id name where there is one) and what the port is. Idle legacy ttyS ports are left out.</translation>
    </message>
    <message>
        <source>%1 大于 %2 字节</source>
        <translation>%1 is larger than %2 bytes</translation>
    </message>
    <message>
        <source>%1：发送 %2</source>
        <translation>%1: send %2</translation>
    </message>
    <message>
        <source>%1：字节未全部发出</source>
        <translation>%1: the bytes did not all go out</translation>
    </message>
    <message>
        <source>%1：暂停 %2 ms</source>
        <translation>%1: pause %2 ms</translation>
    </message>
    <message>
        <source>%1：在 %3 ms 内等待 %2</source>
        <translation>%1: expect %2 within %3 ms</translation>
    </message>
    <message>
        <source>%1：%2 未在 %3 ms 内到达（收到 %4）</source>
        <translation>%1: %2 did not come within %3 ms (received %4)</translation>
    </message>
    <message>
        <source>无</source>
        <translation>nothing</translation>
    </message>
    <message>
        <source>脚本；-（或 /dev/stdin）读取标准输入。每行一步：一条指令文本（十六进制字节对，可含空格）、“pause MS”，或“expect HEX [MS]”（至多等待 MS 毫秒，默认 1000，等模组发来字节 HEX，HEX 写成一个词）；“#”开始注释。</source>
        <translation>The script; - (or /dev/stdin) reads standard input. One step a line: a command text (hex pairs, spaces allowed), &apos;pause MS&apos;, or &apos;expect HEX [MS]&apos; (waits up to MS ms, default 1000, for the bytes HEX, written as one word, from the module); &apos;#&apos; starts a comment.</translation>
    </message>
    <message>
        <source>在模组上执行脚本：按顺序执行每一步，边执行边打印。在第一个失败的步骤处停止，并指出其行。</source>
        <translation>Plays a script on the module: each step in order, printed as it runs. Stops at the first step that fails, naming its line.</translation>
    </message>
    <message>
        <source>需要 --port DEV 和一个 FILE</source>
        <translation>needs --port DEV and one FILE</translation>
    </message>
    <message>
        <source>“%1”不是指令文本：它在 %2 个字节后中断</source>
        <translation>&apos;%1&apos; is not a command text: it stops after %2 byte(s)</translation>
    </message>
    <message>
        <source>“%1...”超过 %2 字节</source>
        <translation>&apos;%1...&apos; gives more than %2 bytes</translation>
    </message>
    <message>
        <source>0 到 %1</source>
        <translation>0 to %1</translation>
    </message>
    <message>
        <source>应为“pause MS”，MS 为 %1</source>
        <translation>expected &apos;pause MS&apos; with MS from %1</translation>
    </message>
    <message>
        <source>应为“expect HEX [MS]”（HEX 写成一个词，如 aa00cc33c33c）</source>
        <translation>expected &apos;expect HEX [MS]&apos; (HEX as one word, such as aa00cc33c33c)</translation>
    </message>
    <message>
        <source>expect：没有给出字节</source>
        <translation>expect: no bytes given</translation>
    </message>
    <message>
        <source>expect：%1</source>
        <translation>expect: %1</translation>
    </message>
    <message>
        <source>要打开的串口设备（必填），如 /dev/ttyUSB0 或 panelsim 的链接。</source>
        <translation>Serial device to open (required), e.g. /dev/ttyUSB0 or panelsim&apos;s link.</translation>
    </message>
    <message>
        <source>要打开的串口设备。</source>
        <translation>Serial device to open.</translation>
    </message>
    <message>
        <source>每个模组给一次，即可同时操作多个模组，各用一条线路；随后列出汇总表，只有每个模组都成功时退出状态才为 0。</source>
        <translation> Give it once per module to serve several at once, each on its own link; a summary table follows and the exit status is 0 only when every module succeeded.</translation>
    </message>
    <message>
        <source>另把汇总（端口、结果、字节数、秒数）以 JSON 写入 FILE。</source>
        <translation>Also write the summary (port, result, bytes, seconds) as JSON to FILE.</translation>
    </message>
    <message>
        <source>波特率：%1（默认 %2）。</source>
        <translation>Line rate: %1 (default %2).</translation>
    </message>
    <message>
        <source>--port %1 给了两次</source>
        <translation>--port %1 is given twice</translation>
    </message>
    <message>
        <source>模组的回报未按时到达时，在通常的恢复之后再发送该图片或字库；至多 N 次（默认 0）。</source>
        <translation>Send a picture or library again, after the usual recovery, when the module&apos;s report of it does not come in time; up to N times (default 0).</translation>
    </message>
    <message>
        <source>--retries %1：应为 0 到 100 的数</source>
        <translation>--retries %1: expected a number from 0 to 100</translation>
    </message>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
    <message>
        <source>%1：%2 字节，%3</source>
        <translation>%1: %2 bytes, %3</translation>
    </message>
    <message>
        <source>--fit %1：应为 %2</source>
        <translation>--fit %1: expected %2</translation>
    </message>
    <message>
        <source>--dither %1：应为 %2</source>
        <translation>--dither %1: expected %2</translation>
    </message>
    <message>
        <source>%1（屏幕 %2）：%3</source>
        <translation>%1 (screen %2): %3</translation>
    </message>
    <message>
        <source>无法打开 %1（%2）</source>
        <translation>cannot open %1 (%2)</translation>
    </message>
    <message>
        <source>不存在</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>是普通文件，不是串口</source>
        <translation>is a regular file, not a serial port</translation>
    </message>
    <message>
        <source>是文件夹，不是串口</source>
        <translation>is a folder, not a serial port</translation>
    </message>
    <message>
        <source>是命名管道（FIFO），不是串口</source>
        <translation>is a FIFO, not a serial port</translation>
    </message>
    <message>
        <source>不是串口</source>
        <translation>not a serial port</translation>
    </message>
    <message>
        <source>无法打开该设备：%1</source>
        <translation>the device cannot be opened: %1</translation>
    </message>
    <message>
        <source>被占用或无法设置</source>
        <translation>in use, or its line cannot be set</translation>
    </message>
    <message>
        <source>是设备，但不是串口</source>
        <translation>is a device, but not a serial port</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>%1 不是字库文件（%2）</source>
        <translation>%1 is not a font library file (%2)</translation>
    </message>
    <message>
        <source>expect：MS 必须为 %1 的十进制毫秒数，不以 0 开头（HEX 写成一个词，如 aa00cc33c33c）</source>
        <translation>expect: MS must be decimal milliseconds from %1, without a leading zero (HEX is one word, as in aa00cc33c33c)</translation>
    </message>
    <message>
        <source>模组在下载中发来了其他报告，已离开下载：下载已中止</source>
        <translation>the module sent another report during the download and left it: the download was stopped</translation>
    </message>
    <message>
        <source>本机停顿的时间超过了模组等待数据的时限：下载已中止</source>
        <translation>this computer stalled for longer than the module waits for data: the download was stopped</translation>
    </message>
    <message>
        <source>需要 --size 8|12|16|24|32、--font FILE，最多一个 OUT</source>
        <translation>needs --size 8|12|16|24|32, --font FILE and at most one OUT</translation>
    </message>
    <message>
        <source>
每个命令都接受：
  --lang zh|en      文字的语言
  --debug           在标准错误上打印调试记录（串口、收发的帧、下载、图片）
  --log-file FILE   把记录（带时间）追加到 FILE，而不是标准错误
</source>
        <translation>
Every command also takes:
  --lang zh|en      the language of the messages
  --debug           print diagnostic messages on standard error (port, frames out and in, downloads, pictures)
  --log-file FILE   add the messages (with their time) to FILE instead of standard error
</translation>
    </message>
    <message>
        <source>依次以每个波特率发送握手（先用 --baud，再从高到低），打印模组应答的波特率。</source>
        <translation>Send the handshake at each rate in turn (--baud first, then from the highest down) and print the rate the module answers at.</translation>
    </message>
    <message>
        <source>%1：指令被拒绝：%2</source>
        <translation>%1: the command was refused: %2</translation>
    </message>
    <message>
        <source>模组型号：%1（默认 %2）。</source>
        <translation>The module&apos;s model: %1 (default %2).</translation>
    </message>
    <message>
        <source>panelsim 式的 Flash 文件夹（pictures/、fonts/）：从中取图片和字库。只读取，不写入。</source>
        <translation>A Flash folder as panelsim keeps it (pictures/, fonts/): pictures and font libraries come from there. Only read, never written.</translation>
    </message>
    <message>
        <source>把画面缩放到 W×H 像素（最近邻，不平滑），每边 1 到 %1。</source>
        <translation>Scale the screen to W×H pixels (nearest neighbour, no smoothing), each side 1 to %1.</translation>
    </message>
    <message>
        <source>把每个像素放大成 N×N（1 到 %1）。</source>
        <translation>Make each pixel N×N pixels (1 to %1).</translation>
    </message>
    <message>
        <source>脚本，格式与 run 相同（- 读取标准输入）：发送指令文本，pause 不等待，expect 跳过。</source>
        <translation>The script, in the format of run (- reads standard input): command texts are sent, pause does not wait, expect is skipped.</translation>
    </message>
    <message>
        <source>写入的 PNG 文件。</source>
        <translation>The PNG file to write.</translation>
    </message>
    <message>
        <source>不连接模组：在内置的模组引擎上执行脚本，把屏幕画面写成 PNG，与 panelsim 执行同一脚本后的 snapshot 逐像素相同。</source>
        <translation>Without a module: plays a script on the built-in module engine and writes the screen as PNG, pixel for pixel what panelsim&apos;s snapshot shows after the same script.</translation>
    </message>
    <message>
        <source>需要一个 SCRIPT 和一个 OUT.png</source>
        <translation>needs a SCRIPT and an OUT.png</translation>
    </message>
    <message>
        <source>--size 和 --scale 只能给出一个</source>
        <translation>give --size or --scale, not both</translation>
    </message>
    <message>
        <source>--scale %1：应为 1 到 %2</source>
        <translation>--scale %1: expected 1 to %2</translation>
    </message>
    <message>
        <source>--size %1：应为 WxH，每边 1 到 %2</source>
        <translation>--size %1: expected WxH, each side 1 to %2</translation>
    </message>
    <message>
        <source>--flash %1：不是文件夹</source>
        <translation>--flash %1: not a folder</translation>
    </message>
    <message>
        <source>%1：无法写入 PNG（%2）</source>
        <translation>%1: cannot write the PNG (%2)</translation>
    </message>
    <message>
        <source>%1:%2：脚本在此等待模组发来 %3（头文件不检查）</source>
        <translation>%1:%2: the script waits here for %3 from the module (not checked by the header)</translation>
    </message>
    <message>
        <source>头文件中各个名称的开头（默认取脚本的文件名）；只保留字母、数字和下划线。</source>
        <translation>The start of every name the header defines (default: the script&apos;s file name); only letters, digits and underscores are kept.</translation>
    </message>
    <message>
        <source>写入 FILE（默认写到标准输出）。</source>
        <translation>Write to FILE (default: standard output).</translation>
    </message>
    <message>
        <source>脚本，格式与 run 相同（- 读取标准输入）。</source>
        <translation>The script, in the format of run (- reads standard input).</translation>
    </message>
    <message>
        <source>把脚本写成模组主机固件用的 C 头文件：每次写入的字节是一个 static const uint8_t 数组，注释说明其指令和参数；另有按顺序带暂停的表和发送它们的函数。C99，gcc -std=c99 -Wall -Wextra -pedantic 编译无警告。</source>
        <translation>Writes a script as a C header for a module&apos;s host firmware: the bytes of each write as a static const uint8_t array, its comment naming the command and its arguments; a table of them in order with their pauses, and a function that sends them. C99, free of warnings under gcc -std=c99 -Wall -Wextra -pedantic.</translation>
    </message>
    <message>
        <source>需要一个 SCRIPT</source>
        <translation>needs one SCRIPT</translation>
    </message>
    <message>
        <source>-o：应为文件名</source>
        <translation>-o: expected a file name</translation>
    </message>
    <message>
        <source>%1：没有要发送的指令</source>
        <translation>%1: no command to send</translation>
    </message>
</context>
<context>
    <name>cli::FontMaker</name>
    <message>
        <source>无法把 %1 作为字体加载</source>
        <translation>cannot load %1 as a font</translation>
    </message>
    <message>
        <source>%1 没有字库所需的任何字符</source>
        <translation>%1 has none of the characters the library needs</translation>
    </message>
</context>
<context>
    <name>cli::Subcommand</name>
    <message>
        <source>从 .ttf/.otf/.ttc 字体绘制字库，或从 PSF 字体绘制 8x8 字库</source>
        <translation>draw a font library from a .ttf/.otf/.ttc font, or 8x8 from a PSF font</translation>
    </message>
    <message>
        <source>把字库下载到模组</source>
        <translation>download font libraries into the module</translation>
    </message>
    <message>
        <source>打印指令文本的字节</source>
        <translation>print the bytes of a command text</translation>
    </message>
    <message>
        <source>向设备写指令文本</source>
        <translation>write command texts to a device</translation>
    </message>
    <message>
        <source>打印设备发来的内容</source>
        <translation>print what a device sends</translation>
    </message>
    <message>
        <source>检查模组是否应答</source>
        <translation>check that the module answers</translation>
    </message>
    <message>
        <source>打开或关闭背光</source>
        <translation>switch the backlight on or off</translation>
    </message>
    <message>
        <source>让蜂鸣器响</source>
        <translation>sound the buzzer</translation>
    </message>
    <message>
        <source>打开、关闭或校准触摸屏</source>
        <translation>touch panel on, off or calibrate</translation>
    </message>
    <message>
        <source>更改模组和工具的波特率</source>
        <translation>change the line rate of the module and the tool</translation>
    </message>
    <message>
        <source>设置模组绘图所用的颜色</source>
        <translation>set the colours the module draws with</translation>
    </message>
    <message>
        <source>清屏、矩形、圆、点、直线、折线</source>
        <translation>clear, rect, circle, point(s), line, polyline</translation>
    </message>
    <message>
        <source>在屏幕上写文字（GBK）</source>
        <translation>write text on the screen (GBK)</translation>
    </message>
    <message>
        <source>显示一张已存储的图片</source>
        <translation>show a stored picture</translation>
    </message>
    <message>
        <source>显示已存储图片的一部分</source>
        <translation>show part of a stored picture</translation>
    </message>
    <message>
        <source>擦除 Flash 中的图片或字库</source>
        <translation>erase the pictures or fonts in Flash</translation>
    </message>
    <message>
        <source>写出一幅图像的图片数据（BMP、PNG、JPEG……）</source>
        <translation>write the picture data of an image (BMP, PNG, JPEG, ...)</translation>
    </message>
    <message>
        <source>把一幅图像下载到模组 Flash 的一个位号</source>
        <translation>download an image into a slot of the module&apos;s Flash</translation>
    </message>
    <message>
        <source>下载列表文件（*.kin）中的每张图片</source>
        <translation>download every picture of a list file (*.kin)</translation>
    </message>
    <message>
        <source>列出本机的串口（USB 转接器在前）</source>
        <translation>list the machine&apos;s serial ports (USB adapters first)</translation>
    </message>
    <message>
        <source>执行由指令文本、暂停和预期应答组成的脚本</source>
        <translation>play a script of command texts, pauses and expected answers</translation>
    </message>
    <message>
        <source>不连接模组，在模组引擎上执行脚本，把屏幕写成 PNG</source>
        <translation>Play a script on the module engine, without a module, and write the screen as PNG</translation>
    </message>
    <message>
        <source>把脚本写成主机固件用的 C 头文件</source>
        <translation>write a script as a C header for host firmware</translation>
    </message>
</context>
<context>
    <name>comm::LinkController</name>
    <message>
        <source>当前状态：串口关闭！</source>
        <translation>Status: port closed.</translation>
    </message>
    <message>
        <source>关闭串口</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>打开串口</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>指令：</source>
        <translation>Command: </translation>
    </message>
    <message>
        <source>没有发现串口或串口被占用</source>
        <translation>The port was not found or is in use.</translation>
    </message>
    <message>
        <source>          下载超时！！！请重启串口模组！！！<byte value="xd"/>
</source>
        <translation>          Download timed out. Restart the module.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>          下载被截断！！！请重启串口模组！！！<byte value="xd"/>
</source>
        <translation>          Download cut short. Restart the module.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>          下载已取消！<byte value="xd"/>
</source>
        <translation>          Download cancelled.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>串口忙！</source>
        <translation>The port is busy.</translation>
    </message>
    <message>
        <source>串口没有打开，请打开串口！</source>
        <translation>The port is not open. Open the port first.</translation>
    </message>
    <message>
        <source>请先设置调色板！</source>
        <translation>Set the palette first.</translation>
    </message>
    <message>
        <source>请先选择模组型号！</source>
        <translation>Choose the module model first.</translation>
    </message>
    <message>
        <source>请先关闭串口！</source>
        <translation>Close the port first.</translation>
    </message>
    <message>
        <source>当前状态：%1打开,波特率：%2,无校验位，8数据位，2停止位</source>
        <translation>Status: %1 open, %2 baud, no parity, 8 data bits, 2 stop bits</translation>
    </message>
    <message>
        <source>          下载已中止！！！请重启串口模组！！！<byte value="xd"/>
</source>
        <translation>          Download stopped. Restart the module.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>当前状态：%1 已断开，等待它重新接入…</source>
        <translation>Status: %1 lost, waiting for it to come back…</translation>
    </message>
    <message>
        <source>当前状态：%1 已断开！</source>
        <translation>Status: %1 lost!</translation>
    </message>
    <message>
        <source>停止等待</source>
        <translation>Stop waiting</translation>
    </message>
    <message>
        <source>%1 不接受线路设置（波特率 %2，8 数据位，无校验位，2 停止位）：%3</source>
        <translation>%1 refused the line settings (%2 baud, 8 data bits, no parity, 2 stop bits): %3</translation>
    </message>
    <message>
        <source>%1（%2）已重新接入，串口已按波特率 %3 重新打开。<byte value="xd"/>
</source>
        <translation>%1 (%2) is back; the port is open again at %3 baud.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>%1（%2）已断开：%3<byte value="xd"/>
</source>
        <translation>%1 (%2) was lost: %3<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>波特率应为 %1</source>
        <translation>The rate must be %1</translation>
    </message>
</context>
<context>
    <name>comm::PortList</name>
    <message>
        <source>panelsim 需要伪终端</source>
        <translation>panelsim needs a pseudo-terminal</translation>
    </message>
    <message>
        <source>无法创建 %1</source>
        <translation>cannot create %1</translation>
    </message>
    <message>
        <source>%1 不是本用户的私有目录</source>
        <translation>%1 is not a private directory of this user</translation>
    </message>
</context>
<context>
    <name>comm::PortMap</name>
    <message>
        <source>--com 需要 N=路径</source>
        <translation>--com needs N=PATH</translation>
    </message>
    <message>
        <source>--com %1：应为 N=路径，N 为 %2 到 %3</source>
        <translation>--com %1: expected N=PATH with N from %2 to %3</translation>
    </message>
</context>
<context>
    <name>comm::ReportHandler</name>
    <message>
        <source>触摸屏校准完毕！</source>
        <translation>Touch panel calibrated.</translation>
    </message>
    <message>
        <source>当前字库下载完成！<byte value="xd"/>
</source>
        <translation>Font library downloaded.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Flash字库区已擦除！<byte value="xd"/>
</source>
        <translation>Font area of the Flash erased.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>成功下载一幅图片至Flash！<byte value="xd"/>
</source>
        <translation>One picture downloaded into the Flash.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>成功下载一幅图片至Flash的B区！<byte value="xd"/>
</source>
        <translation>One picture downloaded into area B of the Flash.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Flash图片区已擦除！<byte value="xd"/>
</source>
        <translation>Picture area of the Flash erased.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>触摸屏校准完毕！<byte value="xd"/>
</source>
        <translation>Touch panel calibrated.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>触摸屏被按下，坐标为：</source>
        <translation>Touch panel pressed at: </translation>
    </message>
    <message>
        <source>握手成功！<byte value="xd"/>
</source>
        <translation>Handshake succeeded.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>记录区数据过多，自动清空！<byte value="xd"/>
</source>
        <translation>The log grew too long and was cleared.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>握手失败！<byte value="xd"/>
	    请检查模组是否正常供电，与PC机相连的串口连接是否正常，波特率设置是否正确。<byte value="xd"/>
</source>
        <translation>Handshake failed.<byte value="xd"/>
	    Check that the module has power, that its serial cable to the PC is connected, and that the baud rate is right.<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>core::Files</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>是文件夹，不是文件</source>
        <translation>is a folder, not a file</translation>
    </message>
    <message>
        <source>是命名管道（FIFO），不是普通文件；只读取普通文件</source>
        <translation>is a FIFO, not a regular file; only regular files are read</translation>
    </message>
    <message>
        <source>是设备，不是普通文件；只读取普通文件</source>
        <translation>is a device, not a regular file; only regular files are read</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>是本命令读取的文件，写入会覆盖它（请另给一个文件）</source>
        <translation>is a file this command reads; writing it would overwrite it (give another file)</translation>
    </message>
    <message>
        <source>是没有读取方的命名管道（FIFO）</source>
        <translation>is a FIFO nobody reads from</translation>
    </message>
    <message>
        <source>文件过大</source>
        <translation>is too large</translation>
    </message>
    <message>
        <source>大于 %1 字节</source>
        <translation>is larger than %1 bytes</translation>
    </message>
</context>
<context>
    <name>core::Language</name>
    <message>
        <source>--lang：应为 zh 或 en</source>
        <translation>--lang: expected zh or en</translation>
    </message>
</context>
<context>
    <name>core::Logging</name>
    <message>
        <source>--log-file：请给出文件</source>
        <translation>--log-file: give a file</translation>
    </message>
</context>
<context>
    <name>engine</name>
    <message>
        <source>前景色</source>
        <translation>foreground</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>background</translation>
    </message>
    <message>
        <source>握手</source>
        <translation>handshake</translation>
    </message>
    <message>
        <source>调色板：前景色 %1，背景色 %2</source>
        <translation>palette: foreground %1, background %2</translation>
    </message>
    <message>
        <source>字符间距：横 %1，纵 %2</source>
        <translation>character spacing: horizontal %1, vertical %2</translation>
    </message>
    <message>
        <source>画点（%1）：%2</source>
        <translation>points (%1): %2</translation>
    </message>
    <message>
        <source>清屏（背景色）</source>
        <translation>clear the screen (background)</translation>
    </message>
    <message>
        <source>画线（%1）：%2</source>
        <translation>line (%1): %2</translation>
    </message>
    <message>
        <source>画圆（%1）：圆心 %2，半径 %3</source>
        <translation>circle (%1): centre %2, radius %3</translation>
    </message>
    <message>
        <source>填充矩形（%1）：%2</source>
        <translation>filled rectangle (%1): %2</translation>
    </message>
    <message>
        <source>矩形框（%1）：%2</source>
        <translation>rectangle outline (%1): %2</translation>
    </message>
    <message>
        <source>关闭背光</source>
        <translation>backlight off</translation>
    </message>
    <message>
        <source>打开背光</source>
        <translation>backlight on</translation>
    </message>
    <message>
        <source>显示图片：位号 %1</source>
        <translation>show picture: slot %1</translation>
    </message>
    <message>
        <source>剪切图片：位号 %1，区域 %2–%3，放到 %4</source>
        <translation>cut out picture: slot %1, area %2–%3, placed at %4</translation>
    </message>
    <message>
        <source>蜂鸣器：%1 ms</source>
        <translation>buzzer: %1 ms</translation>
    </message>
    <message>
        <source>显示字符：%1，%2 点，标志 %3，前景色 %4，背景色 %5：“%6”</source>
        <translation>characters: %1, %2 dots, flags %3, foreground %4, background %5: “%6”</translation>
    </message>
    <message>
        <source>波特率：%1</source>
        <translation>line rate: %1</translation>
    </message>
    <message>
        <source>校准触摸屏</source>
        <translation>calibrate the touch panel</translation>
    </message>
    <message>
        <source>打开触摸屏</source>
        <translation>touch panel on</translation>
    </message>
    <message>
        <source>关闭触摸屏</source>
        <translation>touch panel off</translation>
    </message>
    <message>
        <source>未知操作 %1</source>
        <translation>unknown operation %1</translation>
    </message>
    <message>
        <source>下载字库：代码 %1（字库随后发送）</source>
        <translation>font library download: code %1 (the library follows)</translation>
    </message>
    <message>
        <source>下载图片：位号 %1（图片数据随后发送）</source>
        <translation>picture download: slot %1 (the picture data follows)</translation>
    </message>
    <message>
        <source>擦除字库区</source>
        <translation>erase the font area</translation>
    </message>
    <message>
        <source>擦除图片区</source>
        <translation>erase the picture area</translation>
    </message>
    <message>
        <source>应答模组的报告</source>
        <translation>acknowledgement of the module&apos;s report</translation>
    </message>
    <message>
        <source>不完整或无法识别的帧</source>
        <translation>an incomplete or unknown frame</translation>
    </message>
    <message>
        <source>不成指令的字节：%1 个（如下载的数据）</source>
        <translation>bytes that make no command: %1 (such as a download&apos;s data)</translation>
    </message>
    <message>
        <source>一步：一次写入的字节，以及写完后等待的毫秒数。</source>
        <translation>A step: the bytes of one write, and the milliseconds to wait after it.</translation>
    </message>
    <message>
        <source>按顺序排列的各步。</source>
        <translation>The steps in order.</translation>
    </message>
    <message>
        <source>按顺序发送每一步：write 把字节整个写到模组的线路上，wait_ms 等待。例如，用固件自己的串口和延时函数：</source>
        <translation>Sends every step in order: write puts the bytes whole on the module&apos;s line, wait_ms waits. For example, with the firmware&apos;s own UART and delay functions:</translation>
    </message>
    <message>
        <source>由 %1 生成。每一步是一次写入：把它的字节整个写到模组的串口线路上（8 个数据位，无校验，2 个停止位），再等待它的暂停。</source>
        <translation>Made by %1. Each step is one write: put its bytes whole on the module&apos;s serial line (8 data bits, no parity, 2 stop bits), then wait its pause.</translation>
    </message>
</context>
<context>
    <name>imaging::BmpFile</name>
    <message>
        <source>只支持 24 位或 32 位未压缩的 BMP 图片</source>
        <translation>only uncompressed 24-bit or 32-bit BMP pictures are supported</translation>
    </message>
    <message>
        <source>文件太短，不是 BMP 图片</source>
        <translation>the file is too short to be a BMP picture</translation>
    </message>
    <message>
        <source>不是 BMP 图片，</source>
        <translation>not a BMP picture; </translation>
    </message>
    <message>
        <source>压缩的 BMP 图片，</source>
        <translation>a compressed BMP picture; </translation>
    </message>
    <message>
        <source>%1 位 BMP 图片，</source>
        <translation>a %1-bit BMP picture; </translation>
    </message>
    <message>
        <source>图片太大，未下载：%1 * %2 像素，最多可转换 %3 * %3 像素。<byte value="xd"/>
%4</source>
        <translation>The picture is too large and was not downloaded: %1 × %2 pixels, at most %3 × %3 pixels can be converted.<byte value="xd"/>
%4</translation>
    </message>
    <message>
        <source>图片太大：%1 * %2 像素，最多可转换 %3 * %3 像素</source>
        <translation>the picture is too large: %1 × %2 pixels, at most %3 × %3 pixels can be converted</translation>
    </message>
    <message>
        <source>无法打开文件</source>
        <translation>cannot open the file</translation>
    </message>
    <message>
        <source>%1 图片，但没有安装读取它的组件</source>
        <translation>a %1 picture, but no reader for it is installed</translation>
    </message>
    <message>
        <source>%1 图片已损坏或不完整</source>
        <translation>the %1 picture is damaged or incomplete</translation>
    </message>
    <message>
        <source>图片太大：%1 * %2 像素，解码需要超过 %3 MB 内存</source>
        <translation>the picture is too large: %1 × %2 pixels, decoding needs more than %3 MB of memory</translation>
    </message>
    <message>
        <source>图片大于屏幕：%1 * %2 像素，屏幕为 %3 * %4 像素，请选择缩放方式</source>
        <translation>the picture is larger than the screen: %1 × %2 pixels on a screen of %3 × %4 pixels; choose a fit</translation>
    </message>
    <message>
        <source>缩放图片前请先选择模组型号</source>
        <translation>choose the module model before fitting a picture</translation>
    </message>
    <message>
        <source>不是可以读取的图片（可读取 PNG、JPEG、GIF、WebP、TIFF、SVG、BMP 等）</source>
        <translation>not a picture that can be read (PNG, JPEG, GIF, WebP, TIFF, SVG, BMP and others can)</translation>
    </message>
    <message>
        <source>图片未下载：%1。<byte value="xd"/>
%2</source>
        <translation>Picture not downloaded: %1.<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>%1 * %2 像素，自上而下存储的 BMP 图片</source>
        <translation>%1 × %2 pixels, a top-down BMP picture</translation>
    </message>
    <message>
        <source>%1 * %2 像素</source>
        <translation>%1 × %2 pixels</translation>
    </message>
    <message>
        <source>SVG 文档太大：解压后超过 %1 MB</source>
        <translation>SVG document too large: more than %1 MB once unpacked</translation>
    </message>
    <message>
        <source>SVG 文档太复杂：要绘制的元素超过 %1 个（每次引用都另计），或嵌套超过 %2 层</source>
        <translation>SVG document too complex: more than %1 elements to draw (each use of one counted again), or nested more than %2 deep</translation>
    </message>
</context>
<context>
    <name>panelsim</name>
    <message>
        <source>伪终端上的虚拟显示模组。</source>
        <translation>A virtual display module on a pseudo-terminal.</translation>
    </message>
    <message>
        <source>VK-320A（320×240，默认）或 VK-480B（480×272）。</source>
        <translation>VK-320A (320×240, default) or VK-480B (480×272).</translation>
    </message>
    <message>
        <source>要建立的指向伪终端的符号链接（默认 $XDG_RUNTIME_DIR/panelsim.link）。</source>
        <translation>Symbolic link to the pty to make (default $XDG_RUNTIME_DIR/panelsim.link).</translation>
    </message>
    <message>
        <source>模组 Flash 的目录（默认：按用户和型号）。</source>
        <translation>Directory of the module&apos;s Flash (default: per user and model).</translation>
    </message>
    <message>
        <source>模组上电时的波特率（默认 %1）。</source>
        <translation>The module&apos;s line rate at power-on (default %1).</translation>
    </message>
    <message>
        <source>real：字节占用其线路时间（默认）；fast：没有延迟。</source>
        <translation>real: bytes take their line time (default); fast: no delays.</translation>
    </message>
    <message>
        <source>不显示窗口。</source>
        <translation>No window.</translation>
    </message>
    <message>
        <source>不读控制行：一直运行到窗口关闭（用于从菜单启动）。</source>
        <translation>Read no control lines: run until the window is closed (for a start from a menu).</translation>
    </message>
    <message>
        <source>界面语言：zh 或 en（默认随桌面）。</source>
        <translation>Language of the texts: zh or en (default: the desktop&apos;s).</translation>
    </message>
    <message>
        <source>--model：应为 %1</source>
        <translation>--model: expected %1</translation>
    </message>
    <message>
        <source> 或 </source>
        <translation> or </translation>
    </message>
    <message>
        <source>--baud：应为 %1</source>
        <translation>--baud: expected %1</translation>
    </message>
    <message>
        <source>--pace：应为 real 或 fast</source>
        <translation>--pace: expected real or fast</translation>
    </message>
    <message>
        <source>Flash：%1</source>
        <translation>Flash: %1</translation>
    </message>
    <message>
        <source>多余的参数 %1</source>
        <translation>unexpected argument %1</translation>
    </message>
    <message>
        <source>--lang：应为 zh 或 en</source>
        <translation>--lang: expected zh or en</translation>
    </message>
    <message>
        <source>（请试 panelsim --help）</source>
        <translation> (try panelsim --help)</translation>
    </message>
    <message>
        <source>在标准错误上打印调试记录（线路上的字节、模组执行的帧和发出的报告）。</source>
        <translation>Print diagnostic messages on standard error (the bytes on the line, the frames the module executes and the reports it sends).</translation>
    </message>
    <message>
        <source>把记录（带时间）追加到 FILE，而不是标准错误。</source>
        <translation>Add the messages (with their time) to FILE instead of standard error.</translation>
    </message>
</context>
<context>
    <name>protocol::CommandText</name>
    <message>
        <source>指令过长：一条指令最多 %1 个字节，未发送。</source>
        <translation>Command too long: a command holds at most %1 bytes; nothing was sent.</translation>
    </message>
</context>
<context>
    <name>protocol::Frames</name>
    <message>
        <source>%1 必须是四位十六进制数字（收到“%2”）</source>
        <translation>%1 must be four hexadecimal digits (got “%2”)</translation>
    </message>
    <message>
        <source>%1 = %2 超出范围（0 到 %3）</source>
        <translation>%1 = %2 is out of range (0 to %3)</translation>
    </message>
    <message>
        <source>x坐标</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y坐标</source>
        <translation>y</translation>
    </message>
    <message>
        <source>前景色</source>
        <translation>foreground colour</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>background colour</translation>
    </message>
    <message>
        <source>横向间距</source>
        <translation>horizontal spacing</translation>
    </message>
    <message>
        <source>纵向间距</source>
        <translation>vertical spacing</translation>
    </message>
    <message>
        <source>至少需要一个点</source>
        <translation>at least one point is needed</translation>
    </message>
    <message>
        <source>起点x</source>
        <translation>start x</translation>
    </message>
    <message>
        <source>起点y</source>
        <translation>start y</translation>
    </message>
    <message>
        <source>终点x</source>
        <translation>end x</translation>
    </message>
    <message>
        <source>终点y</source>
        <translation>end y</translation>
    </message>
    <message>
        <source>至少需要两个点</source>
        <translation>at least two points are needed</translation>
    </message>
    <message>
        <source>圆心x</source>
        <translation>centre x</translation>
    </message>
    <message>
        <source>圆心y</source>
        <translation>centre y</translation>
    </message>
    <message>
        <source>半径</source>
        <translation>radius</translation>
    </message>
    <message>
        <source>未知的矩形操作 %1</source>
        <translation>unknown rectangle operation %1</translation>
    </message>
    <message>
        <source>至少需要一个矩形</source>
        <translation>at least one rectangle is needed</translation>
    </message>
    <message>
        <source>左上角x</source>
        <translation>top-left x</translation>
    </message>
    <message>
        <source>左上角y</source>
        <translation>top-left y</translation>
    </message>
    <message>
        <source>右下角x</source>
        <translation>bottom-right x</translation>
    </message>
    <message>
        <source>右下角y</source>
        <translation>bottom-right y</translation>
    </message>
    <message>
        <source>位号</source>
        <translation>slot</translation>
    </message>
    <message>
        <source>放置点x</source>
        <translation>placement x</translation>
    </message>
    <message>
        <source>放置点y</source>
        <translation>placement y</translation>
    </message>
    <message>
        <source>蜂鸣器参数</source>
        <translation>buzzer argument</translation>
    </message>
    <message>
        <source>位置x</source>
        <translation>position x</translation>
    </message>
    <message>
        <source>位置y</source>
        <translation>position y</translation>
    </message>
    <message>
        <source>字符大小</source>
        <translation>character size</translation>
    </message>
    <message>
        <source>文本标志</source>
        <translation>text flags</translation>
    </message>
    <message>
        <source>文本超过 %1 字节</source>
        <translation>the text is longer than %1 bytes</translation>
    </message>
    <message>
        <source>未知的波特率代码 %1</source>
        <translation>unknown baud rate code %1</translation>
    </message>
    <message>
        <source>波特率代码</source>
        <translation>baud rate code</translation>
    </message>
    <message>
        <source>未知的字库代码 %1</source>
        <translation>unknown font library code %1</translation>
    </message>
    <message>
        <source>字库代码</source>
        <translation>font library code</translation>
    </message>
</context>
<context>
    <name>protocol::LineRates</name>
    <message>
        <source>%1 或 %2</source>
        <translation>%1 or %2</translation>
    </message>
</context>
<context>
    <name>ui::AboutDialog</name>
    <message>
        <source>串口液晶模组控制与下载工具</source>
        <translation>Serial LCD module tool</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>关于 %1</source>
        <translation>About %1</translation>
    </message>
</context>
<context>
    <name>ui::DemoDialog</name>
    <message>
        <source>循环演示</source>
        <translation>Run in a loop</translation>
    </message>
    <message>
        <source>停止演示</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>自动演示</source>
        <translation>Demo</translation>
    </message>
    <message>
        <source>请选择演示内容</source>
        <translation>What to show</translation>
    </message>
    <message>
        <source>至少选择一项演示内容</source>
        <translation>Choose at least one show</translation>
    </message>
    <message>
        <source>色彩演示</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>线条演示</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>图片演示</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>字符演示</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>请确保字库已经烧录</source>
        <translation>The font libraries must be stored</translation>
    </message>
    <message>
        <source>蜂鸣器开</source>
        <translation>Buzzer</translation>
    </message>
    <message>
        <source>演示模式</source>
        <translation>How to run</translation>
    </message>
    <message>
        <source>单次演示</source>
        <translation>Run once</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ui::FieldExchange</name>
    <message>
        <source>请键入一个整数。</source>
        <translation>Enter a whole number.</translation>
    </message>
</context>
<context>
    <name>ui::FontListModel</name>
    <message>
        <source>字库按列表顺序自上而下下载。添加文件夹时按文件名顺序逐个放入：3232.txt 放在第二行（列表为空时第一行），其余放在第一行。</source>
        <translation>Libraries are downloaded in list order, from the top down. Adding a folder places its files one by one in name order: 3232.txt as the second row (the first when the list is empty), every other one as the first row.</translation>
    </message>
</context>
<context>
    <name>ui::GraphicsPage</name>
    <message>
        <source>背景色显示模式</source>
        <translation>Back colour</translation>
    </message>
    <message>
        <source>前景色显示模式</source>
        <translation>Fore colour</translation>
    </message>
    <message>
        <source>背景色清屏</source>
        <translation>Clear to background colour</translation>
    </message>
    <message>
        <source>背景色显示矩形</source>
        <translation>Outline, back</translation>
    </message>
    <message>
        <source>前景色显示矩形</source>
        <translation>Outline, fore</translation>
    </message>
    <message>
        <source>前景色填充矩形</source>
        <translation>Fill, fore</translation>
    </message>
    <message>
        <source>背景色填充矩形</source>
        <translation>Fill, back</translation>
    </message>
    <message>
        <source>左上角：</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>右下角：</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>添加&gt;&gt;</source>
        <translation>Add &gt;&gt;</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>绘    制</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>全屏清屏</source>
        <translation>Clear screen</translation>
    </message>
    <message>
        <source>基本图形</source>
        <translation>Shapes</translation>
    </message>
    <message>
        <source>显示模式</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>画圆</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>画点</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>画直线</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>圆心坐标</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>点坐标</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>起点坐标</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>半径</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>终点坐标</source>
        <translation>End</translation>
    </message>
    <message>
        <source>多边形/线段</source>
        <translation>Polygons/lines</translation>
    </message>
    <message>
        <source>画多点</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>画多线段</source>
        <translation>Polyline</translation>
    </message>
    <message>
        <source>提示：若要画封闭的多边形,使第一个点和最后一个点坐标相同即可。</source>
        <translation>Tip: for a closed polygon, end on the first point.</translation>
    </message>
    <message>
        <source>添加坐标</source>
        <translation>Add point</translation>
    </message>
    <message>
        <source>绘制</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>矩形%1(%2,%3;%4,%5)<byte value="xd"/>
</source>
        <translation>Rectangle %1 (%2,%3; %4,%5)<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>请至少输入一组坐标！</source>
        <translation>Add at least one rectangle.</translation>
    </message>
    <message>
        <source>第%1点(%2,%3)<byte value="xd"/>
</source>
        <translation>Point %1 (%2,%3)<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>请至少输入一个点坐标！</source>
        <translation>Add at least one point.</translation>
    </message>
    <message>
        <source>请至少输入2个点坐标！</source>
        <translation>Add at least 2 points.</translation>
    </message>
    <message>
        <source>把左上角和右下角组成的矩形加入列表</source>
        <translation>Add the rectangle from the top left and bottom right corners to the list</translation>
    </message>
    <message>
        <source>清空矩形列表</source>
        <translation>Empty the list of rectangles</translation>
    </message>
    <message>
        <source>在模组上绘制列表中的矩形</source>
        <translation>Draw the listed rectangles on the module</translation>
    </message>
    <message>
        <source>用背景色清除模组的整个屏幕</source>
        <translation>Clear the whole screen of the module to the background colour</translation>
    </message>
    <message>
        <source>在模组上绘制所选的图形</source>
        <translation>Draw the chosen shape on the module</translation>
    </message>
    <message>
        <source>把坐标加入点列表</source>
        <translation>Add the point to the list</translation>
    </message>
    <message>
        <source>清空点列表</source>
        <translation>Empty the list of points</translation>
    </message>
    <message>
        <source>在模组上绘制列表中的点或线段</source>
        <translation>Draw the listed points or lines on the module</translation>
    </message>
</context>
<context>
    <name>ui::LinkGate</name>
    <message>
        <source>下载进行中</source>
        <translation>A download is running</translation>
    </message>
</context>
<context>
    <name>ui::LogView</name>
    <message>
        <source>复制所选行(&amp;L)</source>
        <translation>Copy selected &amp;lines</translation>
    </message>
    <message>
        <source>保存到文件(&amp;S)...</source>
        <translation>&amp;Save to file...</translation>
    </message>
</context>
<context>
    <name>ui::MainWindow</name>
    <message>
        <source>图形操作</source>
        <translation>Graphics</translation>
    </message>
    <message>
        <source>图片操作</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>文本操作</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>请选择模组型号</source>
        <translation>Choose model</translation>
    </message>
    <message>
        <source>打开串口</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>打开背光</source>
        <translation>Backlight on</translation>
    </message>
    <message>
        <source>自动演示</source>
        <translation>Demo</translation>
    </message>
    <message>
        <source>前景色</source>
        <translation>Fore</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>设置调色板</source>
        <translation>Set palette</translation>
    </message>
    <message>
        <source>触屏</source>
        <translation>Touch</translation>
    </message>
    <message>
        <source>开启
触摸屏</source>
        <translation>Touch
on</translation>
    </message>
    <message>
        <source>触摸屏
校准</source>
        <translation>Cali-
brate</translation>
    </message>
    <message>
        <source>关闭
触摸屏</source>
        <translation>Touch
off</translation>
    </message>
    <message>
        <source>蜂鸣器</source>
        <translation>Buzzer</translation>
    </message>
    <message>
        <source>指令状态区</source>
        <translation>Commands and replies</translation>
    </message>
    <message>
        <source>清空发送区</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清空接收区</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>进度：</source>
        <translation>Progress:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在下载，关闭窗口将中断下载。<byte value="xd"/>
<byte value="xd"/>
确定要关闭吗？</source>
        <translation>A download is running; closing the window stops it.<byte value="xd"/>
<byte value="xd"/>
Close anyway?</translation>
    </message>
    <message>
        <source>语言(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>文本文件(*.txt);;所有文件(*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>无法保存到 %1：%2</source>
        <translation>Cannot save to %1: %2</translation>
    </message>
    <message>
        <source>查找模组的波特率</source>
        <translation>Find the module&apos;s rate</translation>
    </message>
    <message>
        <source>串口重新接入时自动打开</source>
        <translation>Reopen the port when it comes back</translation>
    </message>
    <message>
        <source>打开或关闭所选的串口</source>
        <translation>Open or close the chosen port</translation>
    </message>
    <message>
        <source>向模组发送握手指令，检查连接</source>
        <translation>Send the handshake to the module to check the connection</translation>
    </message>
    <message>
        <source>打开或关闭模组的背光</source>
        <translation>Turn the module&apos;s backlight on or off</translation>
    </message>
    <message>
        <source>选择演示内容，在模组上演示</source>
        <translation>Choose what to show and run a demonstration on the module</translation>
    </message>
    <message>
        <source>把前景色和背景色发送给模组</source>
        <translation>Send the foreground and background colours to the module</translation>
    </message>
    <message>
        <source>开启模组的触摸屏</source>
        <translation>Turn the module&apos;s touch panel on</translation>
    </message>
    <message>
        <source>在模组上校准触摸屏</source>
        <translation>Calibrate the touch panel on the module</translation>
    </message>
    <message>
        <source>关闭模组的触摸屏</source>
        <translation>Turn the module&apos;s touch panel off</translation>
    </message>
    <message>
        <source>让模组的蜂鸣器响一声</source>
        <translation>Sound the module&apos;s buzzer once</translation>
    </message>
    <message>
        <source>清空发送输入框</source>
        <translation>Empty the send box</translation>
    </message>
    <message>
        <source>发送输入框中的十六进制指令（Ctrl+Enter）</source>
        <translation>Send the hexadecimal command in the send box (Ctrl+Enter)</translation>
    </message>
    <message>
        <source>清空接收显示</source>
        <translation>Empty the receive log</translation>
    </message>
    <message>
        <source>停止正在进行的下载</source>
        <translation>Stop the download under way</translation>
    </message>
    <message>
        <source>关于 %1(&amp;A)...</source>
        <translation>&amp;About %1...</translation>
    </message>
    <message>
        <source>端口号(&amp;P)：</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>波特率(&amp;B)：</source>
        <translation>&amp;Baud rate</translation>
    </message>
    <message>
        <source>握    手(&amp;H)</source>
        <translation>&amp;Handshake</translation>
    </message>
    <message>
        <source>发送输入(&amp;E)：</source>
        <translation>To s&amp;end:</translation>
    </message>
    <message>
        <source>显示指令(&amp;M)</source>
        <translation>Co&amp;mmands</translation>
    </message>
    <message>
        <source>发送数据(&amp;S)</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>接收显示(&amp;R)：</source>
        <translation>&amp;Received:</translation>
    </message>
    <message>
        <source>显示数据(&amp;W)</source>
        <translation>Ra&amp;w data</translation>
    </message>
    <message>
        <source>内置虚拟模组快速运行（不按波特率计时）</source>
        <translation>Built-in virtual module at full speed (not timed by the baud rate)</translation>
    </message>
    <message>
        <source>保存为脚本(&amp;J)...</source>
        <translation>Save as scr&amp;ipt...</translation>
    </message>
    <message>
        <source>保存为 C 头文件(&amp;H)...</source>
        <translation>Save as C &amp;header...</translation>
    </message>
    <message>
        <source>请选择模组型号：镜像按型号画出模组的屏幕。</source>
        <translation>Choose the model: the mirror draws the module&apos;s screen as that model&apos;s.</translation>
    </message>
    <message>
        <source>镜像(&amp;I)</source>
        <translation>M&amp;irror</translation>
    </message>
    <message>
        <source>在窗口右侧显示或隐藏模组屏幕的镜像：本工具发出的字节在模组上画出的画面</source>
        <translation>Show or hide the mirror of the module&apos;s screen on the window&apos;s right: what the bytes this tool sends draw on the module</translation>
    </message>
    <message>
        <source>%1 发给 %2（%3）的字节</source>
        <translation>Bytes %1 sent to %2 (%3)</translation>
    </message>
    <message>
        <source>未选型号</source>
        <translation>no model chosen</translation>
    </message>
    <message>
        <source>；pause 为两次写入之间的毫秒数。</source>
        <translation>; pause is the milliseconds between two writes.</translation>
    </message>
    <message>
        <source>更早发出的 %1 字节没有保留。</source>
        <translation>%1 bytes sent earlier were not kept.</translation>
    </message>
    <message>
        <source>脚本(*.txt);;所有文件(*)</source>
        <translation>Scripts (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>C 头文件(*.h);;所有文件(*)</source>
        <translation>C headers (*.h);;All files (*)</translation>
    </message>
</context>
<context>
    <name>ui::MirrorView</name>
    <message>
        <source>图片 %1 不是本工具下载的：镜像不知道它的内容。</source>
        <translation>Picture %1 was not downloaded by this tool: the mirror does not know what it shows.</translation>
    </message>
    <message>
        <source>PNG 图片(*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>无法保存到 %1：%2</source>
        <translation>Cannot save to %1: %2</translation>
    </message>
    <message>
        <source>缩放：</source>
        <translation>Scale:</translation>
    </message>
    <message>
        <source>1:1</source>
        <translation>1:1</translation>
    </message>
    <message>
        <source>2×</source>
        <translation>2×</translation>
    </message>
    <message>
        <source>适应窗格</source>
        <translation>Fit to pane</translation>
    </message>
    <message>
        <source>保存为 PNG…</source>
        <translation>Save as PNG…</translation>
    </message>
    <message>
        <source>把镜像的画面逐像素保存为 PNG 文件</source>
        <translation>Save the mirrored screen pixel for pixel as a PNG file</translation>
    </message>
</context>
<context>
    <name>ui::PictureListModel</name>
    <message>
        <source>位号</source>
        <translation>Slot</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>尺寸</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>抖动</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>下载结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>已存入</source>
        <translation>Stored</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>“下载全部”按列表顺序自上而下下载；可拖动行或用上移、下移改变顺序</source>
        <translation>“Download all” sends the rows from the top down; drag a row or use Up and Down to change the order</translation>
    </message>
</context>
<context>
    <name>ui::PicturePage</name>
    <message>
        <source>原样</source>
        <translation>None</translation>
    </message>
    <message>
        <source>完整缩放</source>
        <translation>Contain</translation>
    </message>
    <message>
        <source>填满裁切</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>拉伸</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>不抖动</source>
        <translation>None</translation>
    </message>
    <message>
        <source>误差扩散</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>有序抖动</source>
        <translation>Ordered</translation>
    </message>
    <message>
        <source>添加图片</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除选中</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>擦除图片区</source>
        <translation>Erase all</translation>
    </message>
    <message>
        <source>下载选中</source>
        <translation>Download
selected</translation>
    </message>
    <message>
        <source>下载全部</source>
        <translation>Download all</translation>
    </message>
    <message>
        <source>满图显示</source>
        <translation>Show whole</translation>
    </message>
    <message>
        <source>位号：</source>
        <translation>Slot:</translation>
    </message>
    <message>
        <source>显示图片</source>
        <translation>Show picture</translation>
    </message>
    <message>
        <source>修改位号</source>
        <translation>Change slot</translation>
    </message>
    <message>
        <source>加载列表</source>
        <translation>Load list</translation>
    </message>
    <message>
        <source>保存列表</source>
        <translation>Save list</translation>
    </message>
    <message>
        <source>图片裁切</source>
        <translation>Show part</translation>
    </message>
    <message>
        <source>裁切区域</source>
        <translation>Part</translation>
    </message>
    <message>
        <source>左上角：</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>右下角：</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>放置点：</source>
        <translation>At:</translation>
    </message>
    <message>
        <source>裁切显示</source>
        <translation>Show part</translation>
    </message>
    <message>
        <source>缩放：</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>抖动：</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>打开帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>没有文件被选中！</source>
        <translation>No file is selected.</translation>
    </message>
    <message>
        <source>位号 %1 已被第 %2 行（%3）使用，请另选一个位号。</source>
        <translation>Slot %1 is already used by row %2 (%3). Choose another slot.</translation>
    </message>
    <message>
        <source>选择图片文件加入列表</source>
        <translation>Choose picture files to add to the list</translation>
    </message>
    <message>
        <source>修改选中图片的存放位号</source>
        <translation>Change the slot of the selected picture</translation>
    </message>
    <message>
        <source>从列表中删除选中的图片</source>
        <translation>Remove the selected picture from the list</translation>
    </message>
    <message>
        <source>清空图片列表</source>
        <translation>Empty the list of pictures</translation>
    </message>
    <message>
        <source>把图片列表保存到文件</source>
        <translation>Save the list of pictures to a file</translation>
    </message>
    <message>
        <source>从文件加载图片列表</source>
        <translation>Load a list of pictures from a file</translation>
    </message>
    <message>
        <source>按所选的缩放和抖动预览选中的图片</source>
        <translation>Preview the selected picture with the chosen fit and dither</translation>
    </message>
    <message>
        <source>擦除模组Flash中的图片区</source>
        <translation>Erase the picture area of the module&apos;s flash</translation>
    </message>
    <message>
        <source>把选中的图片下载到模组</source>
        <translation>Download the selected picture to the module</translation>
    </message>
    <message>
        <source>把列表中的全部图片下载到模组</source>
        <translation>Download every listed picture to the module</translation>
    </message>
    <message>
        <source>在模组上满屏显示该位号的图片</source>
        <translation>Show the picture in this slot on the whole screen of the module</translation>
    </message>
    <message>
        <source>在模组上显示该位号图片的一部分</source>
        <translation>Show part of the picture in this slot on the module</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>把选中的图片在列表中上移一行（也可拖动行）</source>
        <translation>Moves the selected picture one row up (rows can be dragged too)</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>把选中的图片在列表中下移一行（也可拖动行）</source>
        <translation>Moves the selected picture one row down (rows can be dragged too)</translation>
    </message>
</context>
<context>
    <name>ui::PicturePreviewWindow</name>
    <message>
        <source>图片预览</source>
        <translation>Picture preview</translation>
    </message>
</context>
<context>
    <name>ui::PortBox</name>
    <message>
        <source>%1（未连接）</source>
        <translation>%1 (not connected)</translation>
    </message>
    <message>
        <source>本程序内运行的虚拟模组：无需硬件，也无需 panelsim，即可试用本工具</source>
        <translation>A virtual module running inside this program: try the tool with no hardware and no panelsim</translation>
    </message>
</context>
<context>
    <name>ui::QtPrompts</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>是(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
</context>
<context>
    <name>ui::SlotNumberDialog</name>
    <message>
        <source>修改选中文件的存放位号</source>
        <translation>Change the slot of the selected file</translation>
    </message>
    <message>
        <source>请输入新位号：</source>
        <translation>New slot:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ui::TextPage</name>
    <message>
        <source>字库下载</source>
        <translation>Font libraries</translation>
    </message>
    <message>
        <source>添加字库</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>清除列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>擦除字库区</source>
        <translation>Erase all</translation>
    </message>
    <message>
        <source>下载字库</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>字符显示</source>
        <translation>Show text</translation>
    </message>
    <message>
        <source>字符大小：</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>文本前景色显示</source>
        <translation>Foreground</translation>
    </message>
    <message>
        <source>文本背景色显示</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>字符
间距</source>
        <translation>Gap</translation>
    </message>
    <message>
        <source>横向：</source>
        <translation>Across</translation>
    </message>
    <message>
        <source>纵向：</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>位置：</source>
        <translation>At:</translation>
    </message>
    <message>
        <source>发送&gt;&gt;</source>
        <translation>Send &gt;&gt;</translation>
    </message>
    <message>
        <source>选择字库文件所在的文件夹</source>
        <translation>Choose the folder that holds the font libraries</translation>
    </message>
    <message>
        <source>清空字库列表</source>
        <translation>Empty the list of font libraries</translation>
    </message>
    <message>
        <source>擦除模组Flash中的字库区</source>
        <translation>Erase the font area of the module&apos;s flash</translation>
    </message>
    <message>
        <source>把列表中的字库下载到模组</source>
        <translation>Download the listed font libraries to the module</translation>
    </message>
    <message>
        <source>在模组上显示输入的文本</source>
        <translation>Show the typed text on the module</translation>
    </message>
    <message>
        <source>未勾选“文本前景色显示”或“文本背景色显示”：发送的文本不会显示。</source>
        <translation>Neither “Foreground” nor “Background” is ticked: the text sent will not show.</translation>
    </message>
</context>
<context>
    <name>ui::ToolApplication</name>
    <message>
        <source>未知参数 %1</source>
        <translation>unknown argument %1</translation>
    </message>
    <message>
        <source>（请试 paneltool --help）</source>
        <translation> (try paneltool --help)</translation>
    </message>
    <message>
        <source>用法：paneltool [--com N=路径]... [--lang zh|en] [--reset-settings]
  --com N=路径   用设备“路径”作为 COMN（N 为 1 到 19），例如 --com 1=/dev/ttyUSB0
  --lang zh|en   界面语言：中文或英文（默认为上次选择的语言，否则随桌面）
  --reset-settings  忘记记住的串口、波特率、型号、颜色、文件夹和发送历史
  --debug        在标准错误上打印调试记录（串口及其设置、收发的帧、下载、图片）
  --log-file 文件  把记录（带时间）追加到“文件”，而不是标准错误
  --version      显示版本
不给 --com 时，COMn 是本机的第 n 个串口（Linux 上为 /dev/ttyS(n-1)）；串口列表
还列出本机的 USB 串口和其他串口。
</source>
        <translation>Usage: paneltool [--com N=PATH]... [--lang zh|en] [--reset-settings]
  --com N=PATH   use the device PATH for COMN (N from 1 to 19), e.g. --com 1=/dev/ttyUSB0
  --lang zh|en   the window&apos;s language: Chinese or English (default: the last one chosen, else the desktop&apos;s)
  --reset-settings  forget the remembered port, rate, model, colours, folders and send history
  --debug        print diagnostic messages on standard error (the port and its settings, frames out and in, downloads, pictures)
  --log-file FILE  add the messages (with their time) to FILE instead of standard error
  --version      print the version
Without --com, COMn is the machine&apos;s n-th serial port (/dev/ttyS(n-1) on Linux); the port list
also offers the machine&apos;s USB and other serial ports.
</translation>
    </message>
</context>
</TS>
