// SPDX-License-Identifier: MIT
// The help's texts, in English and in Japanese: what the program is, gaiji and ".FNT" files,
// drawing, and a first session in five steps.
export default {
  en: {
    toggle: 'Help',
    close: 'Close the help',
    other: '日本語',
    otherLang: 'ja',
    otherTitle: 'ヘルプを日本語で',
    title: 'Help',
    body: `
<p><b>mikeron</b> is a re-creation of <span lang="ja">『ミケロン』</span>, a user-character
(gaiji) editor of the NEC PC-9801, the Japanese personal computer of the 1980s and 90s. It runs
here, in your browser, on an emulated PC-98; its screen is the original's, in Japanese. Nothing
you do is sent anywhere.</p>
<h3>Gaiji and ".FNT" files</h3>
<p><i>Gaiji</i> (<span lang="ja">外字</span>, "outside characters") are characters a user draws
for the codes the character set leaves free: a rare name, a symbol, a logo. The PC-98 keeps 188
of them, the codes 0x7621 to 0x777E, each 16 &times; 16 dots. A ".FNT" file holds a set of
them, 34 bytes a character: its code, then its dots. The files live in drive A:, kept in this
browser: the panel lists them (click a name to download it), and "Open into A:" puts files from
your computer there.</p>
<h3>Drawing</h3>
<p>Draw in the right-hand grid (<span lang="ja">編集</span>, edit): the <b>left button sets</b>
dots, the <b>right button clears</b> them; hold a button and drag to draw a line of dots. The
left grid (<span lang="ja">参照</span>, reference) holds a character to borrow from; the small
picture between the grids shows yours at its real size.</p>
<h3>A first session in five steps</h3>
<ol>
<li><b>Draw</b> a few dots in the right-hand grid.</li>
<li><b>Register:</b> click <span lang="ja">登録</span> (the 7th button), click the first cell
of the code table (top row, under "1"), click <span lang="ja">実行</span> (5th): the cell shows
your character. Click <span lang="ja">戻る</span> (7th) to go back.</li>
<li><b>Name the file:</b> click FILE (10th), click the "Font file:" line at the bottom, type
<kbd>myset</kbd> and press <kbd>Enter</kbd>.</li>
<li><b>Save:</b> click <span lang="ja">書込</span> (7th). MYSET.FNT appears in the panel, ready
to download.</li>
<li><b>Go on or quit:</b> <span lang="ja">戻る</span> (9th) takes you back to drawing;
<span lang="ja">終了</span> (10th) ends the program (reload the page to start again).</li>
</ol>
<h3>The buttons</h3>`,
    pointAt: 'Point at a button of the menu bar to see its name here.',
    links: `<p><a href="README.md" target="_blank" rel="noopener">The manual (README)</a>:
every screen and label. <a href="notice.html" target="_blank" rel="noopener">What this site
redistributes</a>: the glyphs of the Shinonome fonts and GNU Unifont, their authors and
licences.</p>`,
  },
  ja: {
    toggle: 'ヘルプ',
    close: 'ヘルプを閉じる',
    other: 'English',
    otherLang: 'en',
    otherTitle: 'Help in English',
    title: 'ヘルプ',
    body: `
<p><b>mikeron</b> は、NEC PC-9801 の外字エディター『ミケロン』を再現したものです。ブラウザーの中の
エミュレートされた PC-98 で動き、画面は当時のままです。操作した内容がどこかへ送られることはありません。</p>
<h3>外字と ".FNT" ファイル</h3>
<p>外字は、文字セットが空けてあるコードに利用者が自分で作る文字です（珍しい名前の字、記号、ロゴなど）。
PC-98 ではコード 0x7621〜0x777E の 188 文字で、それぞれ 16 &times; 16 ドットです。".FNT"
ファイルは外字の組を一文字 34 バイト（コードとドット）で保存します。ファイルはこのブラウザーに保存される
ドライブ A: に置かれ、パネルに一覧が出ます（名前をクリックでダウンロード）。「Open into A:」で
コンピューターのファイルを A: に入れられます。</p>
<h3>描き方</h3>
<p>右のグリッド（編集）に描きます。<b>左ボタンでドットを付け</b>、<b>右ボタンで消します</b>。
ボタンを押したままドラッグすると続けて描けます。左のグリッド（参照）には手本の文字を出せます。
二つのグリッドの間の小さな絵が実際の大きさです。</p>
<h3>はじめての五つの手順</h3>
<ol>
<li><b>描く：</b>右のグリッドにドットをいくつか付けます。</li>
<li><b>登録：</b>登録（7 番目のボタン）をクリックし、コード表の最初のマス（一番上の行、「1」の下）を
クリックして、実行（5 番目）をクリックします。マスに文字が出ます。戻る（7 番目）で戻ります。</li>
<li><b>ファイル名：</b>FILE（10 番目）をクリックし、下の「Font file:」の行をクリックして
<kbd>myset</kbd> と入力し <kbd>Enter</kbd> を押します。</li>
<li><b>保存：</b>書込（7 番目）をクリックします。パネルに MYSET.FNT が出て、ダウンロードできます。</li>
<li><b>続けるか終わる：</b>戻る（9 番目）で描く画面に戻ります。終了（10 番目）でプログラムが終わります
（ページを再読み込みすると、また始まります）。</li>
</ol>
<h3>ボタン</h3>`,
    pointAt: 'メニューバーのボタンにポインターを置くと、ここに名前が出ます。',
    links: `<p><a href="README.md" target="_blank" rel="noopener">説明書（README、英語）</a>：
すべての画面とラベル。<a href="notice.html" target="_blank" rel="noopener">このサイトが再配布
しているもの</a>：東雲フォントと GNU Unifont のグリフ、その作者とライセンス。</p>`,
  },
};
