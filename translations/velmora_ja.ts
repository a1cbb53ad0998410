<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>QObject</name>
    <message>
        <source>“%1…” (%2 characters)</source>
        <translation>「%1…」(%2 文字)</translation>
    </message>
</context>
<context>
    <name>velmora::Changes</name>
    <message>
        <source>Could not paste: the clipboard holds no picture.</source>
        <translation>貼り付けできません: クリップボードに画像がありません。</translation>
    </message>
</context>
<context>
    <name>velmora::Clipboard</name>
    <message>
        <source>the clipboard (%1)</source>
        <translation>クリップボード (%1)</translation>
    </message>
    <message>
        <source>Could not paste: the clipboard holds the picture as %1, a form this program does not read (it reads PNG, BMP, JPEG and GIF).</source>
        <translation>貼り付けできません: クリップボードの画像は %1 の形式で、このプログラムでは読めません (読めるのは PNG、BMP、JPEG、GIF です)。</translation>
    </message>
    <message>
        <source>the clipboard</source>
        <translation>クリップボード</translation>
    </message>
    <message>
        <source>Could not paste: the program holding the clipboard did not answer within %1 seconds.</source>
        <translation>貼り付けできません: クリップボードを持つプログラムが %1 秒以内に応答しませんでした。</translation>
    </message>
    <message>
        <source>Could not paste: the program holding the clipboard did not hand over its picture (%1).</source>
        <translation>貼り付けできません: クリップボードを持つプログラムが画像を渡しませんでした (%1)。</translation>
    </message>
    <message>
        <source>Could not paste: the picture on the clipboard (%1) is larger than the limit of %2 MiB for a picture this program opens.</source>
        <translation>貼り付けできません: クリップボードの画像 (%1) は、このプログラムが開ける画像の上限 %2 MiB を超えています。</translation>
    </message>
    <message>
        <source>Could not paste: %1.</source>
        <translation>貼り付けできません: %1。</translation>
    </message>
    <message>
        <source>there is no connection to the X display &quot;%1&quot;</source>
        <translation>X ディスプレイ「%1」に接続できません</translation>
    </message>
    <message>
        <source>the connection to the X display broke off</source>
        <translation>X ディスプレイとの接続が切れました</translation>
    </message>
    <message>
        <source>Could not paste: the program holding the clipboard did not hand over the whole picture (%1) within %2 seconds.</source>
        <translation>貼り付けできません: クリップボードを持つプログラムが %2 秒以内に画像 (%1) をすべて渡しませんでした。</translation>
    </message>
</context>
<context>
    <name>velmora::CommandLine</name>
    <message>
        <source>A small drawing program for simple technical illustrations: lines, circles, typed
coordinates and block copies on a 492 × 371 drawing, saved as a bitmap or PNG.</source>
        <translation>簡単な技術イラストのための小さな描画プログラムです。492 × 371 の図に、直線、円、
座標入力、範囲コピーで描き、ビットマップまたは PNG で保存します。</translation>
    </message>
    <message>
        <source>A picture (BMP, PNG, JPEG or GIF) to open in the drawing window.</source>
        <translation>描画ウィンドウで開く画像 (BMP、PNG、JPEG、GIF)。</translation>
    </message>
    <message>
        <source>velmora: %1
Try &apos;velmora --help&apos; for more.
</source>
        <translation>velmora: %1
詳しくは &apos;velmora --help&apos; を実行してください。
</translation>
    </message>
    <message>
        <source>velmora: one picture at a time can be opened, not %1
Try &apos;velmora --help&apos; for more.
</source>
        <translation>velmora: 一度に開ける画像は 1 つだけです (%1 個指定されました)
詳しくは &apos;velmora --help&apos; を実行してください。
</translation>
    </message>
</context>
<context>
    <name>velmora::CopyPointDialog</name>
    <message>
        <source>copy destination X</source>
        <translation>コピー先 X</translation>
    </message>
    <message>
        <source>copy destination Y</source>
        <translation>コピー先 Y</translation>
    </message>
    <message>
        <source>The X of the place the block is copied to</source>
        <translation>ブロックのコピー先の X</translation>
    </message>
    <message>
        <source>The Y of the place the block is copied to</source>
        <translation>ブロックのコピー先の Y</translation>
    </message>
    <message>
        <source>Copies the block to this place</source>
        <translation>ブロックをこの位置にコピーします</translation>
    </message>
</context>
<context>
    <name>velmora::Document</name>
    <message>
        <source>It cannot be opened: %1.</source>
        <translation>開けません: %1。</translation>
    </message>
</context>
<context>
    <name>velmora::FileDialog</name>
    <message>
        <source>the file name</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>参照(&amp;B)…</translation>
    </message>
    <message>
        <source>Choose the file</source>
        <translation>ファイルを選択</translation>
    </message>
    <message>
        <source>Choose a picture file</source>
        <translation>画像ファイルの選択</translation>
    </message>
    <message>
        <source>;;All files (*)</source>
        <translation>;;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>The path of the picture to open, or of the bitmap file to save</source>
        <translation>開く画像、または保存するビットマップファイルのパス</translation>
    </message>
    <message>
        <source>Opens the picture at the path as the drawing</source>
        <translation>パスの画像を図として開きます</translation>
    </message>
    <message>
        <source>Saves the drawing to the path as a bitmap file</source>
        <translation>図をパスにビットマップファイルとして保存します</translation>
    </message>
    <message>
        <source>Closes without opening or saving</source>
        <translation>開かず、保存もせずに閉じます</translation>
    </message>
    <message>
        <source>Chooses the path in a file chooser; neither opens nor saves</source>
        <translation>ファイル選択ダイアログでパスを選びます。開くことも保存することもしません</translation>
    </message>
</context>
<context>
    <name>velmora::FormDialog</name>
    <message>
        <source>The text is too long for %1: a box holds at most %2 characters, so nothing was added to it.</source>
        <translation>%1 には長すぎます: 入力欄には %2 文字までしか入らないため、何も追加しませんでした。</translation>
    </message>
    <message>
        <source>is out of range</source>
        <translation>は範囲外です</translation>
    </message>
    <message>
        <source>is not a number</source>
        <translation>は数値ではありません</translation>
    </message>
    <message>
        <source>%1 in %2 %3.

Type a whole number from %4 to %5.</source>
        <translation>%2 の %1 %3。

%4 から %5 までの整数を入力してください。</translation>
    </message>
</context>
<context>
    <name>velmora::Journal</name>
    <message>
        <source>Before any change</source>
        <translation>変更前</translation>
    </message>
    <message>
        <source>After 1 change</source>
        <translation>1 回の変更後</translation>
    </message>
    <message>
        <source>After %1 changes</source>
        <translation>%1 回の変更後</translation>
    </message>
    <message>
        <source>1 record is lost</source>
        <translation>1 件の記録が失われました</translation>
    </message>
    <message>
        <source>%1 records are lost</source>
        <translation>%1 件の記録が失われました</translation>
    </message>
    <message>
        <source>The file is no journal of this program; nothing could be restored.</source>
        <translation>このプログラムのジャーナルではありません。何も復元できませんでした。</translation>
    </message>
    <message>
        <source>The journal is cut short in its header; nothing could be restored.</source>
        <translation>ジャーナルのヘッダーが途中で切れています。何も復元できませんでした。</translation>
    </message>
    <message>
        <source>The journal is from a newer version of the program (its format is version %1); nothing could be restored.</source>
        <translation>ジャーナルは新しいバージョンのプログラムのものです (形式のバージョン %1)。何も復元できませんでした。</translation>
    </message>
    <message>
        <source>The journal&apos;s format, version %1, is none this program knows; nothing could be restored.</source>
        <translation>ジャーナルの形式 (バージョン %1) はこのプログラムでは扱えません。何も復元できませんでした。</translation>
    </message>
    <message>
        <source>the journal is cut short</source>
        <translation>ジャーナルが途中で切れています</translation>
    </message>
    <message>
        <source>a record&apos;s length, %1 bytes, is more than one of its kind holds</source>
        <translation>記録の長さ %1 バイトは、その種類の記録として長すぎます</translation>
    </message>
    <message>
        <source>a record is of a kind this program does not know (%1)</source>
        <translation>このプログラムが知らない種類の記録です (%1)</translation>
    </message>
    <message>
        <source>a record&apos;s checksum does not match</source>
        <translation>記録のチェックサムが一致しません</translation>
    </message>
    <message>
        <source>%1, %2; %3.</source>
        <translation>%1、%2。%3。</translation>
    </message>
    <message>
        <source>an undo comes with nothing to undo</source>
        <translation>元に戻すものがないのに元に戻す記録があります</translation>
    </message>
    <message>
        <source>a redo comes with nothing to redo</source>
        <translation>やり直すものがないのにやり直す記録があります</translation>
    </message>
    <message>
        <source>the drawing a record starts from is damaged or not of the drawing&apos;s size</source>
        <translation>記録の元になる図が壊れているか、図の大きさと合いません</translation>
    </message>
    <message>
        <source>a step&apos;s name runs past its record</source>
        <translation>操作の名前が記録の外まで続いています</translation>
    </message>
    <message>
        <source>a step&apos;s difference is no whole number of runs</source>
        <translation>操作の差分が区切りの途中で終わっています</translation>
    </message>
    <message>
        <source>a step&apos;s difference does not fit the drawing</source>
        <translation>操作の差分が図に収まりません</translation>
    </message>
    <message>
        <source>a change&apos;s pixels do not fit the drawing</source>
        <translation>変更の画素が図に収まりません</translation>
    </message>
    <message>
        <source>there is no memory to read the drawing a record starts from</source>
        <translation>記録の元になる図を読むためのメモリーがありません</translation>
    </message>
    <message>
        <source>a step&apos;s points run past its record</source>
        <translation>操作の点が記録の外まで続いています</translation>
    </message>
    <message>
        <source>a step&apos;s points are not of the drawing</source>
        <translation>操作の点が図のものではありません</translation>
    </message>
    <message>
        <source>a pen is none the program draws with</source>
        <translation>ペンがこのプログラムの描くペンではありません</translation>
    </message>
    <message>
        <source>a command is none the program performs</source>
        <translation>コマンドがこのプログラムの行うコマンドではありません</translation>
    </message>
    <message>
        <source>a command performed again does not change the drawing as the journal says</source>
        <translation>もう一度行ったコマンドがジャーナルの記すとおりに図を変えません</translation>
    </message>
</context>
<context>
    <name>velmora::JournalWriter</name>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>フォルダー %1 を作成できません</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made private: %2</source>
        <translation>フォルダー %1 を非公開にできません: %2</translation>
    </message>
    <message>
        <source>the journal %1 cannot be locked</source>
        <translation>ジャーナル %1 をロックできません</translation>
    </message>
    <message>
        <source>the journal %1 cannot be made: %2</source>
        <translation>ジャーナル %1 を作成できません: %2</translation>
    </message>
    <message>
        <source>the journal %1 cannot be written: %2</source>
        <translation>ジャーナル %1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>the folder %1 is a symbolic link to %2, which is not yours</source>
        <translation>フォルダー %1 は %2 へのシンボリックリンクで、%2 はあなたのものではありません</translation>
    </message>
    <message>
        <source>the folder %1 is not yours</source>
        <translation>フォルダー %1 はあなたのものではありません</translation>
    </message>
</context>
<context>
    <name>velmora::Magnifier</name>
    <message>
        <source>%1×</source>
        <translation>%1倍</translation>
    </message>
    <message>
        <source>Magnifier</source>
        <translation>拡大鏡</translation>
    </message>
    <message>
        <source>Magnified drawing</source>
        <translation>拡大した図</translation>
    </message>
    <message>
        <source>The drawing around the pointer, enlarged, with a cross on the pointer&apos;s pixel; + and − change how much</source>
        <translation>ポインターの周りの図を拡大して、ポインターの画素に十字を付けて表示します。+ と − で倍率を変えます</translation>
    </message>
    <message>
        <source>+ and − change how much the drawing is enlarged</source>
        <translation>+ と − で図の倍率を変えます</translation>
    </message>
    <message>
        <source>Pointer position</source>
        <translation>ポインターの位置</translation>
    </message>
    <message>
        <source>Enlargement</source>
        <translation>倍率</translation>
    </message>
</context>
<context>
    <name>velmora::MainWindow</name>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>やり直し(&amp;R)</translation>
    </message>
    <message>
        <source>INPUT CIRCLE</source>
        <translation>円の入力</translation>
    </message>
    <message>
        <source>paste</source>
        <translation>貼り付け</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>貼り付け(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Grid</source>
        <translation>グリッド(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>ツール(&amp;T)</translation>
    </message>
    <message>
        <source>Save the drawing before closing?</source>
        <translation>閉じる前に図を保存しますか?</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>破棄(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>復元(&amp;R)</translation>
    </message>
    <message>
        <source>Changes are not being kept for recovery: %1. The drawing itself is as it was; saving it tries again.</source>
        <translation>復元用に変更を記録できていません: %1。図そのものは元のままです。保存すると記録をもう一度試みます。</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>最近使ったファイル(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Keyboard and Mouse</source>
        <translation>キーボードとマウス(&amp;K)</translation>
    </message>
    <message>
        <source>Keyboard and Mouse</source>
        <translation>キーボードとマウス</translation>
    </message>
    <message>
        <source>Tools, chosen on the tool bar, in the Tools menu or with their keys:
%1

Press a mouse button on the drawing and release it elsewhere: LINE draws a line, HV-LINE a horizontal or vertical one, CIRCLE rings about the press point through the release point, ERASE a white line as thick as the pen. COPY takes the block dragged and asks where it goes. INPUT asks for the points of a line or the centre and radius of rings.

The spin button&apos;s upper arrow (or Up when it has the focus) steps the pen&apos;s thickness, its lower arrow (Down) the pen&apos;s style and colour.

%2  open a picture
%3  save
%4  save as
%5  quit
%6  undo
%7  redo
%8  copy the drawing
%9  paste a picture
%10  show or hide the grid
%11  snap to the grid
%12  snap to the points of earlier strokes
%13  show or hide the magnifier (+ and - in it change how much it enlarges)

Tab moves between the tool bar, the POINT box, the COMMAND box and the spin button; Enter or Space presses the focused button.</source>
        <translation>ツールはツールバー、ツールメニュー、またはキーで選びます:
%1

図の上でマウスのボタンを押し、別の場所で離します。LINE は直線を、HV-LINE は水平または垂直の線を、CIRCLE は押した点を中心に離した点を通る円を、ERASE はペンの太さの白い線を描きます。COPY はドラッグした範囲を取り、貼り付け先を尋ねます。INPUT は直線の点、または円の中心と半径を尋ねます。

スピンボタンの上の矢印 (フォーカスがあるときは Up キー) でペンの太さを、下の矢印 (Down キー) でペンの線種と色を切り替えます。

%2  画像を開く
%3  保存
%4  名前を付けて保存
%5  終了
%6  元に戻す
%7  やり直し
%8  図をコピー
%9  画像を貼り付け
%10  グリッドの表示/非表示
%11  グリッドに合わせる
%12  前に描いた線の点に合わせる
%13  拡大鏡の表示/非表示 (拡大鏡の中で + と - を押すと倍率が変わります)

Tab キーでツールバー、POINT の欄、COMMAND の欄、スピンボタンの間を移動します。Enter キーか Space キーでフォーカスのあるボタンを押します。</translation>
    </message>
    <message>
        <source>&amp;About VELMORA</source>
        <translation>VELMORA について(&amp;A)</translation>
    </message>
    <message>
        <source>About VELMORA</source>
        <translation>VELMORA について</translation>
    </message>
    <message>
        <source>VELMORA %1

A small program for drawing simple technical illustrations with CAD-like operations, to paste into a document.

Copyright © the VELMORA developers. Free software under the MIT License: you may use, copy, change and pass it on, as the licence says.

Made with Qt %2 (running on Qt %3).</source>
        <translation>VELMORA %1

CAD に近い操作で簡単な技術イラストを描き、文書に貼り付けるための小さなプログラムです。

© VELMORA 開発者。MIT ライセンスのフリーソフトウェアです。ライセンスに従って、使用、複製、改変、再配布ができます。

Qt %2 で作成 (Qt %3 で実行中)。</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>履歴を消去(&amp;C)</translation>
    </message>
    <message>
        <source>%1 is no longer there, and has been taken off the recent pictures.</source>
        <translation>%1 は見つからないため、最近使ったファイルから外しました。</translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation>図</translation>
    </message>
    <message>
        <source>The drawing, 492 by 371 pixels: press a mouse button at one point and release it at another to draw with the current tool</source>
        <translation>492 × 371 ピクセルの図。ある点でマウスのボタンを押し、別の点で離すと、現在のツールで描きます</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>ツール</translation>
    </message>
    <message>
        <source>The drawing tools; the arrow keys go from one to the next</source>
        <translation>描画ツール。矢印キーで次のツールへ移ります</translation>
    </message>
    <message>
        <source>Chooses the tool %1</source>
        <translation>ツール %1 を選びます</translation>
    </message>
    <message>
        <source>Pointer position</source>
        <translation>ポインターの位置</translation>
    </message>
    <message>
        <source>Where the pointer is on the drawing, as x,y in pixels</source>
        <translation>図の上のポインターの位置 (x,y、ピクセル単位)</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>コマンド</translation>
    </message>
    <message>
        <source>The tool chosen last, or a warning about a typed value</source>
        <translation>最後に選んだツール、または入力した値についての警告</translation>
    </message>
    <message>
        <source>Pen swatch</source>
        <translation>ペンの見本</translation>
    </message>
    <message>
        <source>Shows the pen: its thickness, style and colour</source>
        <translation>ペンの太さ、線種、色を示します</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>ペン</translation>
    </message>
    <message>
        <source>Up steps the pen&apos;s thickness, Down its style and colour</source>
        <translation>Up キーでペンの太さを、Down キーで線種と色を切り替えます</translation>
    </message>
    <message>
        <source>Pen thickness</source>
        <translation>ペンの太さ</translation>
    </message>
    <message>
        <source>Steps the pen to the next of its five thicknesses</source>
        <translation>ペンを 5 種類の太さの次のものに切り替えます</translation>
    </message>
    <message>
        <source>Pen style</source>
        <translation>ペンの線種</translation>
    </message>
    <message>
        <source>Steps the pen to the next of its five styles and colours</source>
        <translation>ペンを 5 種類の線種と色の次のものに切り替えます</translation>
    </message>
    <message>
        <source>Block to copy</source>
        <translation>コピーするブロック</translation>
    </message>
    <message>
        <source>The block taken, shown over its place until its destination is given</source>
        <translation>取り出したブロック。コピー先が決まるまで元の位置に表示されます</translation>
    </message>
    <message>
        <source>Menus</source>
        <translation>メニュー</translation>
    </message>
    <message>
        <source>&amp;Magnifier</source>
        <translation>拡大鏡(&amp;M)</translation>
    </message>
    <message>
        <source>The recent pictures and the folder the file chooser starts in cannot be kept in %1: %2. The file has been left as it is.</source>
        <translation>最近使った画像とファイル選択の開始フォルダーを %1 に保存できません: %2。このファイルはそのままにしてあります。</translation>
    </message>
    <message>
        <source>A journal of a drawing left unsaved is not offered back: this program cannot read it. It is left where it is.</source>
        <translation>保存されずに残った図の記録がありますが、このプログラムでは読めないため復元を提案しません。記録はそのまま残してあります。</translation>
    </message>
    <message>
        <source>%1 journals of drawings left unsaved are not offered back: this program cannot read them. They are left where they are.</source>
        <translation>保存されずに残った図の記録が %1 個ありますが、このプログラムでは読めないため復元を提案しません。記録はそのまま残してあります。</translation>
    </message>
    <message>
        <source>The drawing that was never saved has changes, none of them to undo. Restore them?</source>
        <translation>一度も保存されていない図に変更がありますが、元に戻せる変更はありません。復元しますか?</translation>
    </message>
    <message>
        <source>The drawing that was never saved has 1 change to undo. Restore it?</source>
        <translation>一度も保存されていない図に、元に戻せる変更が 1 回あります。復元しますか?</translation>
    </message>
    <message>
        <source>The drawing that was never saved has %1 changes to undo. Restore them?</source>
        <translation>一度も保存されていない図に、元に戻せる変更が %1 回あります。復元しますか?</translation>
    </message>
    <message>
        <source>The drawing saved as %1 has changes that were not saved, none of them to undo. Restore them?</source>
        <translation>%1 として保存された図に保存されていない変更がありますが、元に戻せる変更はありません。復元しますか?</translation>
    </message>
    <message>
        <source>The drawing saved as %1 has 1 change to undo. Restore it?</source>
        <translation>%1 として保存された図に、元に戻せる変更が 1 回あります。復元しますか?</translation>
    </message>
    <message>
        <source>The drawing saved as %1 has %2 changes to undo. Restore them?</source>
        <translation>%1 として保存された図に、元に戻せる変更が %2 回あります。復元しますか?</translation>
    </message>
    <message>
        <source>It was last changed on %1.</source>
        <translation>最後の変更は %1 です。</translation>
    </message>
</context>
<context>
    <name>velmora::NumericEntryDialog</name>
    <message>
        <source>start point X</source>
        <translation>始点 X</translation>
    </message>
    <message>
        <source>start point Y</source>
        <translation>始点 Y</translation>
    </message>
    <message>
        <source>end point X</source>
        <translation>終点 X</translation>
    </message>
    <message>
        <source>end point Y</source>
        <translation>終点 Y</translation>
    </message>
    <message>
        <source>radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>The line is too long: %1 minus %2 is %3.

The difference must lie from %4 to %5.</source>
        <translation>線が長すぎます: %1 − %2 = %3 です。

差は %4 から %5 までにしてください。</translation>
    </message>
    <message>
        <source>The X of the line&apos;s start, or of the rings&apos; centre</source>
        <translation>直線の始点、または円の中心の X</translation>
    </message>
    <message>
        <source>The Y of the line&apos;s start, or of the rings&apos; centre</source>
        <translation>直線の始点、または円の中心の Y</translation>
    </message>
    <message>
        <source>The X of the line&apos;s end</source>
        <translation>直線の終点の X</translation>
    </message>
    <message>
        <source>The Y of the line&apos;s end</source>
        <translation>直線の終点の Y</translation>
    </message>
    <message>
        <source>The radius of the rings</source>
        <translation>円の半径</translation>
    </message>
    <message>
        <source>Draws a line from the start point to the end point with the pen</source>
        <translation>ペンで始点から終点まで直線を描きます</translation>
    </message>
    <message>
        <source>Draws rings of the radius around the start point with the pen</source>
        <translation>ペンで始点を中心に、その半径の円を描きます</translation>
    </message>
    <message>
        <source>Closes without drawing</source>
        <translation>描かずに閉じます</translation>
    </message>
</context>
<context>
    <name>velmora::PictureFile</name>
    <message>
        <source>Could not %1 &quot;%2&quot;: %3.</source>
        <translation>「%2」%1できませんでした: %3。</translation>
    </message>
    <message>
        <source>it is a symbolic link to a file that does not exist</source>
        <translation>存在しないファイルへのシンボリックリンクです</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation>名前付きパイプ</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ソケット</translation>
    </message>
    <message>
        <source>a character device</source>
        <translation>キャラクターデバイス</translation>
    </message>
    <message>
        <source>a block device</source>
        <translation>ブロックデバイス</translation>
    </message>
    <message>
        <source>a special file</source>
        <translation>特殊ファイル</translation>
    </message>
    <message>
        <source>it is %1%2</source>
        <translation>%1です%2</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>%1は空です</translation>
    </message>
    <message>
        <source>%1 has %2 bytes, more than the limit of %3 bytes (%4 MiB) for a picture this program %5</source>
        <translation>%1は %2 バイトあり、このプログラムが%5画像の上限 %3 バイト (%4 MiB) を超えています</translation>
    </message>
    <message>
        <source>it is %1, in a format this program does not read</source>
        <translation>%1で、このプログラムでは読めない形式です</translation>
    </message>
    <message>
        <source>it is an SVG drawing, not a picture this program reads</source>
        <translation>SVG 図面で、このプログラムが読める画像ではありません</translation>
    </message>
    <message>
        <source>it is not a picture in a format this program reads</source>
        <translation>このプログラムが読める形式の画像ではありません</translation>
    </message>
    <message>
        <source>the picture is damaged or cut short (%1)</source>
        <translation>画像が壊れているか途中で切れています (%1)</translation>
    </message>
    <message>
        <source>the name contains a NUL character, which no file name can contain</source>
        <translation>名前にファイル名には使えない NUL 文字が含まれています</translation>
    </message>
    <message>
        <source>Could not open a picture: no file name was given.</source>
        <translation>画像を開けません: ファイル名が指定されていません。</translation>
    </message>
    <message>
        <source>Could not open the picture &quot;%1&quot;</source>
        <translation>画像「%1」を開けません</translation>
    </message>
    <message>
        <source>the file</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>opens</source>
        <translation>開ける</translation>
    </message>
    <message>
        <source>, not a picture file</source>
        <translation>(画像ファイルではありません)</translation>
    </message>
    <message>
        <source>Could not paste the picture from %1</source>
        <translation>%1 から画像を貼り付けできません</translation>
    </message>
    <message>
        <source>the picture</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>pastes</source>
        <translation>貼り付けられる</translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation>画像 (%1)</translation>
    </message>
    <message>
        <source>save the drawing to</source>
        <translation>に図を保存</translation>
    </message>
    <message>
        <source>Could not save the drawing: no file name was given.</source>
        <translation>図を保存できません: ファイル名が指定されていません。</translation>
    </message>
    <message>
        <source>the folder &quot;%1&quot; does not exist</source>
        <translation>フォルダー「%1」がありません</translation>
    </message>
    <message>
        <source>the picture declares %1 × %2 pixels, more than the limit of %3 MiB (4 bytes a pixel) for a picture this program %4</source>
        <translation>画像は %1 × %2 画素とされ、このプログラムが%4画像の上限 %3 MiB (1 画素 4 バイト) を超えています</translation>
    </message>
    <message>
        <source>%1 is cut short: it has %2 bytes, </source>
        <translation>%1が途中で切れています: %2 バイトしかなく、</translation>
    </message>
    <message>
        <source>not even a whole bitmap header</source>
        <translation>ビットマップのヘッダーすら揃っていません</translation>
    </message>
    <message>
        <source>the bitmap declares %1, which no bitmap has</source>
        <translation>ビットマップに%1とありますが、そのようなビットマップはありません</translation>
    </message>
    <message>
        <source>a width of %1 pixels</source>
        <translation>幅 %1 画素</translation>
    </message>
    <message>
        <source>a height of %1 pixels</source>
        <translation>高さ %1 画素</translation>
    </message>
    <message>
        <source>%1 bits a pixel</source>
        <translation>1 画素 %1 ビット</translation>
    </message>
    <message>
        <source>%1 colours for %2 bits a pixel</source>
        <translation>1 画素 %2 ビットで %1 色</translation>
    </message>
    <message>
        <source>its colour table of %1 colours runs into its pixels or past its end</source>
        <translation>%1 色のカラーテーブルが画素データに重なるか、ファイルの終わりを越えています</translation>
    </message>
    <message>
        <source>but its header declares %1 × %2 pixels, which need %3</source>
        <translation>ヘッダーでは %1 × %2 画素とされ、%3 バイト必要です</translation>
    </message>
    <message>
        <source>the PNG writer could not start: out of memory</source>
        <translation>PNG の書き出しを始められません: メモリが足りません</translation>
    </message>
    <message>
        <source>a TIFF picture</source>
        <translation>TIFF 画像</translation>
    </message>
    <message>
        <source>a WebP picture</source>
        <translation>WebP 画像</translation>
    </message>
    <message>
        <source>an icon (ICO)</source>
        <translation>アイコン (ICO)</translation>
    </message>
    <message>
        <source>a PBM picture</source>
        <translation>PBM 画像</translation>
    </message>
    <message>
        <source>a PGM picture</source>
        <translation>PGM 画像</translation>
    </message>
    <message>
        <source>a PPM picture</source>
        <translation>PPM 画像</translation>
    </message>
    <message>
        <source>an XPM picture</source>
        <translation>XPM 画像</translation>
    </message>
    <message>
        <source>an XBM picture</source>
        <translation>XBM 画像</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1: %2。</translation>
    </message>
    <message>
        <source>and it ends before its picture does</source>
        <translation>画像の終わりまで届いていません</translation>
    </message>
    <message>
        <source>the PNG reader could not start: out of memory</source>
        <translation>PNG の読み込みを始められません: メモリが足りません</translation>
    </message>
    <message>
        <source>there is not enough memory for its %1 × %2 pixels</source>
        <translation>%1 × %2 ピクセルを読み込むメモリが足りません</translation>
    </message>
    <message>
        <source>the file there cannot be moved to the trash, so it is left as it was: %1</source>
        <translation>そこにあるファイルをごみ箱へ移せないため、元のまま残しました: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder of this user&apos;s</source>
        <translation>「%1」はこのユーザーのフォルダーではありません</translation>
    </message>
    <message>
        <source>the trash &quot;%1&quot; cannot be made: %2</source>
        <translation>ごみ箱「%1」を作れません: %2</translation>
    </message>
    <message>
        <source>it is on another file system than the trash &quot;%1&quot;, and that file system has no trash of its own (%2)</source>
        <translation>ごみ箱「%1」とは別のファイルシステムにあり、そのファイルシステムには使えるごみ箱がありません (%2)</translation>
    </message>
</context>
<context>
    <name>velmora::Settings</name>
    <message>
        <source>it is larger than %1 KiB</source>
        <translation>%1 KiB より大きいファイルです</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>it could not be written</source>
        <translation>書き込めませんでした</translation>
    </message>
</context>
<context>
    <name>velmora::Snapping</name>
    <message>
        <source>S&amp;nap to Grid</source>
        <translation>グリッドに合わせる(&amp;N)</translation>
    </message>
    <message>
        <source>Snap to &amp;Points</source>
        <translation>点に合わせる(&amp;P)</translation>
    </message>
</context>
<context>
    <name>velmora::StartWindow</name>
    <message>
        <source>© the VELMORA developers</source>
        <translation>© VELMORA 開発者</translation>
    </message>
    <message>
        <source>Opens the drawing window</source>
        <translation>描画ウィンドウを開きます</translation>
    </message>
</context>
</TS>
