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
    <message>
        <source>请先选择模组型号！</source>
        <translation>Choose the module model first.</translation>
    </message>
</context>
<context>
    <name>app::FontList</name>
    <message>
        <source>字库文件 (*.txt)</source>
        <translation>Font library files (*.txt)</translation>
    </message>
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
</context>
<context>
    <name>cli::FontMaker</name>
    <message>
        <source>无法把 %1 作为字体加载</source>
        <translation>cannot load %1 as a font</translation>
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
    <name>ui::AboutDialog</name>
    <message>
        <source>关于 TAVRIN_PC</source>
        <translation>About TAVRIN_PC</translation>
    </message>
    <message>
        <source>TAVRIN_PC A II 版</source>
        <translation>TAVRIN_PC A II</translation>
    </message>
    <message>
        <source>串口液晶模组控制与下载工具</source>
        <translation>Serial LCD module tool</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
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
        <source>超出最大指令长度！</source>
        <translation>The command would be too long.</translation>
    </message>
    <message>
        <source>坐标有误！</source>
        <translation>The coordinates are wrong.</translation>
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
        <source>端口号：</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud rate</translation>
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
        <source>握    手</source>
        <translation>Handshake</translation>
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
        <source>发送输入：</source>
        <translation>To send:</translation>
    </message>
    <message>
        <source>显示指令</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>接收显示：</source>
        <translation>Received:</translation>
    </message>
    <message>
        <source>显示数据</source>
        <translation>Raw data</translation>
    </message>
    <message>
        <source>清空发送区</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>发送数据</source>
        <translation>Send</translation>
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
        <source>第%1个</source>
        <translation>No. %1</translation>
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
        <source>关于 TAVRIN_PC(&amp;A)...</source>
        <translation>&amp;About TAVRIN_PC...</translation>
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
        <source>位号</source>
        <translation>Slot</translation>
    </message>
    <message>
        <source>         文件路径</source>
        <translation>         File</translation>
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
</context>
<context>
    <name>ui::ToolApplication</name>
    <message>
        <source>未知参数 %1</source>
        <translation>unknown argument %1</translation>
    </message>
    <message>
        <source>用法：paneltool [--com N=路径]... [--lang zh|en] [--reset-settings]
  --com N=路径   用设备“路径”作为 COMN（N 为 1 到 19），例如 --com 1=/dev/ttyUSB0
  --lang zh|en   界面语言：中文或英文（默认为上次选择的语言，否则随桌面）
  --reset-settings  忘记记住的串口、波特率、型号、颜色、文件夹和发送历史
  --version      显示版本
不给 --com 时，COMn 是本机的第 n 个串口（Linux 上为 /dev/ttyS(n-1)）；串口列表
还列出本机的 USB 串口和其他串口。
</source>
        <translation>Usage: paneltool [--com N=PATH]... [--lang zh|en] [--reset-settings]
  --com N=PATH   use the device PATH for COMN (N from 1 to 19), e.g. --com 1=/dev/ttyUSB0
  --lang zh|en   the window&apos;s language: Chinese or English (default: the last one chosen, else the desktop&apos;s)
  --reset-settings  forget the remembered port, rate, model, colours, folders and send history
  --version      print the version
Without --com, COMn is the machine&apos;s n-th serial port (/dev/ttyS(n-1) on Linux); the port list
also offers the machine&apos;s USB and other serial ports.
</translation>
    </message>
    <message>
        <source>（请试 paneltool --help）</source>
        <translation> (try paneltool --help)</translation>
    </message>
</context>
</TS>
