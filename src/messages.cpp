/*
 * Supplies the engine's fixed texts by number and fills in their printf conversions. The first
 * call of msg converts the whole message table to code page 932, and the first call of typeName
 * does the same for the type names; later calls only index the finished vectors, so no set-up call
 * has to come first. Those vectors are const, so the references handed out stay valid until the
 * program's statics are destroyed. A text with conversions goes from msg through the header's
 * formatText to formatPrintf, which writes it into a fixed stack buffer.
 */
#include "messages.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/cp932.h"

namespace vela {

namespace {

// One row of the table below. It carries its own id, so a text finds its slot by that id and not
// by its position in the table.
struct MessageText {
    Msg id;
    // Points at a string literal, which lives as long as the program. Its bytes have to be UTF-8
    // in the built program too, because convertAll feeds them to a UTF-8 decoder.
    const char* utf8;
};

// Where a text is used as a format, its conversions are a contract with the code that passes it to
// formatText: the arguments must agree in number, order and type. OutOfMemory, for instance, takes
// a C string and then two long long values, and passing an int for a %lld is undefined behaviour.
// Changing or reordering conversions here therefore means changing the callers as well. A literal
// percent sign in such a text has to be written twice.
constexpr MessageText kMessages[] = {
    {Msg::PoolExhausted, "変数使用数が最大値を超えました"},
    {Msg::SystemWarning, "システムの警告"},
    {Msg::NotAString, "文字列変数でないのに文字列評価されました"},
    {Msg::ArrayOutOfRange, "配列参照が範囲外です(変数:#%x[hex],id:%d[d],max:%d[d])"},
    {Msg::Array2OutOfRange, "２次配列参照が範囲外です(変数:#%x[hex],id:(%d,%d)[d],max:(%d,%d)[d])"},
    {Msg::NotEnoughParameters, "パラメータがたりません"},
    {Msg::UnusedVariable, "未使用変数(#%x[hex])を使用しました"},
    {Msg::UninitialisedVariable, "未初期化変数(#%x[hex])を使用しました"},
    {Msg::NoParameter, "パラメータがありません"},
    {Msg::CannotBeNumber, "数値化できないパラメータです(%s)"},
    {Msg::NoVariable, "変数がありません"},
    {Msg::NotAVariableName, "変数名ではありません"},
    {Msg::TemplateUninitialised, "[no initialize reg - %d]"},
    {Msg::RuntimeError, "実行時のエラー"},
    {Msg::StrangeInstruction, "アドレス%5d : おかしな命令「%02x」を実行しました"},
    {Msg::ReturnStackExceeded, "リターンスタックレベルを超えました\n不当な再帰呼び出しと思われます"},
    {Msg::FrameStackExceeded, "パラメータスタックレベルを超えました\n不当な再帰呼び出しと思われます"},
    {Msg::UndefinedCallLabel, "未定義ラベルを関数呼び出しに使用しました"},
    {Msg::ParameterStackFull, "パラメータスタックが一杯です(最大%d個)"},
    {Msg::CodeEndPassed, "アドレス%5d : スクリプトの終わりを越えて実行しようとしました"},
    {Msg::StringRecordOutside, "アドレス%5d : 文字列定数がスクリプトの外を指しています"},
    {Msg::ScriptErrorCaption, "%s in %d(%d:%s)"},
    {Msg::UnassignedCommand, "未定義の命令(0x%03x)を実行しました"},
    {Msg::UnknownOperator, "不明な演算子です"},
    {Msg::OperationError, "演算エラー"},
    {Msg::Incomparable, "比較できない「モノ」を比較しました(%sと%s)"},
    {Msg::ComparisonError, "比較演算エラー"},
    {Msg::CannotOperate, "演算できない型です(%sと%s)"},
    {Msg::StringAllocation, "文字列が確保できません(長さ：%d)"},
    {Msg::DivisorZero, "除数が０です"},
    {Msg::DivisionByZeroError, "０除算エラー(\\)"},
    {Msg::AssignTargetNotVariable, "代入先が変数になっていません"},
    {Msg::AssignmentError, "代入エラー"},
    {Msg::TooManyLeftInStatement, "文中でパラメータがスタック中に２個以上残りました"},
    {Msg::ReturnValueNotAssigned, "帰り値を代入していません"},
    {Msg::Warning, "警告"},
    {Msg::CannotOperateOnType, "演算できない型です"},
    {Msg::OperatorError, "演算(%s)エラー"},
    {Msg::StrangeParameter, "パラメータが変です"},
    {Msg::NoJumpDestination, "飛び先がありません"},
    {Msg::ReturnWithoutCall, "呼び出しのないreturnです"},
    {Msg::ExecFileUnreadable,
     "実行用ファイル(%s)が読めませんでした\nインストールしたフォルダに異常がないか\nまたはＣＤに異常がないか\n確認し直してみてください"},
    {Msg::ExecError1, "ファイル実行(1)"},
    {Msg::ExecError2, "ファイル実行(2)"},
    {Msg::ArgumentAssignmentError, "引数代入エラー"},
    {Msg::NoVariableName, "変数名がありません"},
    {Msg::ArrayTooLarge, "配列が大きすぎます(要素数:%lld)"},
    {Msg::PoolTooLarge, "変数の最大数が大きすぎます(%d)"},
    {Msg::OutOfMemory, "メモリが足りません（%sに%lldバイト、上限%lldMiB）"},
    {Msg::MemoryExhausted, "メモリが足りなくなったので、ゲームを終了します"},
    {Msg::ArgumentNotNumber, "引数が数値ではありません"},
    {Msg::ArgumentNotInteger, "引数が整数になっていません"},
    {Msg::ArgumentNotString, "引数が文字列になっていません"},
    {Msg::WrittenDataNotString, "書き込みデータが文字列でないです"},
    {Msg::WrittenStringTooShort, "書き込み文字列の長さが足りません"},
    {Msg::PositionParameterAbnormal, "位置指定パラメータが異常です"},
    {Msg::ComparisonDataNotString, "比較データが文字列でないです"},
    {Msg::Information, "情報"},
    {Msg::UnusedVariableText, "未使用変数"},
    {Msg::InvalidFrame, "無効なフレームです"},
    {Msg::DestroyedFrame, "破棄されたフレームです"},
    {Msg::FrameLimit, "フレーム枚数が最大数を越えました。"},
    {Msg::FrameLimitInLoad, "フレーム枚数が最大数を越えました"},
    {Msg::InvalidFrameNumber, "無効なフレーム番号です"},
    {Msg::FrameSizeRefused, "フレームの大きさが不正です(%d×%d、%dビット)"},
    {Msg::PictureReadFailed, "ファイル「%s」の読み込みに失敗しました"},
    {Msg::PictureLoading, "絵の読み込み"},
    {Msg::PictureDamaged, "絵「%s」のデータが壊れています（%s）"},
    {Msg::PictureTruncated, "データが途中で終わっています"},
    {Msg::PictureReferenceBeforeStart, "画像の先頭より前を参照しています"},
    {Msg::PictureHeaderShort, "ヘッダーが短すぎます"},
    {Msg::PictureTooLarge, "絵が大きすぎます"},
    {Msg::PictureBadCode, "符号が不正です"},
    {Msg::PictureNotDrawn, "絵「%s」は描けません（%s）"},
    {Msg::PictureCompressedBmp, "圧縮された BMP です。無圧縮の BMP にしてください"},
    {Msg::CnvcopyTableSize, "変換テーブルの要素数が256ではありません(%d)"},
    {Msg::SpriteLinkLoops, "スプライトリンクがループしています"},
    {Msg::HandleNegative, "ハンドルが負数です"},
    {Msg::HandleOutOfRange, "ハンドルが範囲を超えています"},
    {Msg::SpriteNotInUse, "使用していないスプライト番号です"},
    {Msg::SpritesExhausted, "スプライトが足りません"},
    {Msg::InvalidSpriteNumber, "無効なスプライト番号「%d」です"},
    {Msg::SpriteNumberNotInUse, "%dは使用していないスプライト番号です"},
    {Msg::SpriteCountRefused, "スプライト数が不正です(%d、最大%d)"},
    {Msg::ScreenSizeRefused, "画面の大きさが不正です(%d×%d)"},
    {Msg::Started, "起動しました"},
    {Msg::StartingGame, "ゲームを開始します"},
    {Msg::GameEnded, "ゲームを終了しました"},
    {Msg::StartupFileUnreadable,
     "起動時に必要なファイルが読めません\nインストールしたフォルダに異常がないか\nディスク直接起動の場合、メディアがちゃんと挿入されているか\n確認してみてください"},
    {Msg::StartupError, "起動時のエラー"},
    {Msg::PreviousRunWarning,
     "前回正常終了しませんでした\nゲームが安定動作しない場合、DirectXを使わない設定にするか\nWindowsのアクセラレーションなどの設定を見直して下さい\n電子マニュアルに、正常動作しない場合の詳しい対処法があります\n是非ご参照下さい"},
    {Msg::StartupInformation, "起動時の情報"},
    {Msg::DirectXSetupMissing, "インストールが不完全なのでDirectXバージョンをチェックしません"},
    {Msg::DirectXTooOld, "DirectXが入っていない、あるいはバージョンが７未満です(%8x)\n音声など一部機能に制限が入ります"},
    {Msg::ConfigRunningMarker, "! 実行中です（実行中で無いなら、異常終了です）\n"},
    {Msg::ConfigNormalEnd, "# 残念ですが、正常終了しました\n"},
    {Msg::ConfigVersionLine, "%03d...環境ファイルバージョン\n"},
    {Msg::ConfigDirectXLine, "%1d...DirectX 使用フラグ\n"},
    {Msg::ConfigJoystickLine, "%1d...ジョイスティック\n"},
    {Msg::ConfigMidiLine, "%1d...MIDIスイッチ\n"},
    {Msg::ConfigPcmLine, "%1d...PCM音源スイッチ\n"},
    {Msg::ConfigDirectSoundLine, "%1d...DirectSoundスイッチ\n"},
    {Msg::ConfigWindowModeLine, "%1d...ウィンドウモード\n"},
    {Msg::ConfigVsyncLine, "%1d...ＶＳＹＮＣに同期\n"},
    {Msg::ConfigUnreadable, "設定ファイル「%s」が読めないので、既定の設定で始めます"},
    {Msg::ConfigOtherVersion, "設定ファイル「%s」は版が違うか壊れているので、既定の設定で始めます"},
    {Msg::ConfigNotWritten, "設定ファイル「%s」を書けませんでした（前のファイルはそのままです）"},
    {Msg::GameStringsUnreadable, "gamestr.txtが読めないので、既定の名前で始めます"},
    {Msg::GameStringNotAName, "gamestr.txtの%d行目「%s」はフォルダ名にならないので、既定の「%s」を使います"},
    {Msg::RegistryUnreadable, "レジストリのファイルが読めないので、インストール時の値なしで始めます（%s）"},
    {Msg::InstallPathMissing, "InstPath「%s」はこのシステムにないので、ゲームのフォルダを使います"},
    {Msg::WillEnd, "%sを終了します"},
    {Msg::JoystickHeld,
     "現在ジョイスティックが有効になっていますが\n入力しっぱなし状態になっています\nジョイスティック入力を無効にしますか？"},
    {Msg::JoystickSettings, "ジョイスティック(パッド)設定"},
    {Msg::FileOperationError, "ファイル操作中にエラーが発生しました"},
    {Msg::FileErrorCount, "ファイル「%s」、エラーカウント%d"},
    {Msg::ArchiveMemberDamaged, "ファイル「%s」のメンバー「%s」は壊れています（%s）"},
    {Msg::ArchiveReferenceBeforeStart, "展開データの先頭より前を参照しています"},
    {Msg::ArchiveEscapeAtEnd, "格納データが0xFFで終わっています"},
    {Msg::ArchiveDataOutside, "格納データがデータファイルの範囲外です"},
    {Msg::ArchiveMemberTooLarge, "展開サイズが大きすぎます"},
    {Msg::PathOutsideFolders, "「%s」はゲームのフォルダの外を指すため開きません"},
    {Msg::ModeStrange, "モード指定が変です"},
    {Msg::InvalidHandle, "無効なハンドルです"},
    {Msg::ReadFromWriteFile, "書き込みファイルから読みこもうとしました"},
    {Msg::WriteToReadFile, "読みこみファイルに書きこもうとしました"},
    {Msg::BrokenData, "壊れたデータを読み込もうとしました\n読み込みを中断します"},
    {Msg::FileTooLarge, "ファイルのデータが大きすぎます(最大%dバイト)"},
    {Msg::ShellexecArguments, "引数が文字列になっていません。あるいは足りません（２個必要です）"},
    {Msg::ShellOpenCaption, "開く前の確認"},
    {Msg::ShellOpenAddress, "このゲームが次のアドレスを開こうとしています：\n\n%s\n\n開きますか？"},
    {Msg::ShellOpenDocument, "このゲームが次の文書を開こうとしています：\n\n%s\n\n開きますか？"},
    {Msg::ShellOpenAskAgain,
     "次からも、このゲームがアドレスや文書を開く前に確認しますか？\n\n「いいえ」を選ぶと、このゲームには確認なしで開くことを許します"
     "（プログラムはどちらでも起動されません）"},
    {Msg::ShellOpenRefused, "「%s」は開きません（%s）"},
    {Msg::ShellOpenOtherScheme, "開けるのは正しい形のhttp、https、mailtoのアドレスだけです"},
    {Msg::ShellOpenProgram, "プログラムは起動しません"},
    {Msg::ShellOpenNotDocument, "ゲームのフォルダにある文書ではありません"},
    {Msg::DataGarbled, "データが化けています"},
    {Msg::LoadingGameData, "ゲームデータの読み込み"},
    {Msg::PlainSaveFailed, "ファイル『%s』のセーブに失敗しました"},
    {Msg::WriteFileErrorCaption, "error on writefile"},
    {Msg::SavingSaveData, "セーブデータの保存"},
    {Msg::SaveCannotCreate,
     "ファイル『%s』のセーブに失敗しました\n\t１）ファイルが書き込み禁止属性になっている\n\t２）ドライブが書き込み禁止設定になっている（リムーバブルメディアなど）\n\t３）インストールフォルダに障害がある（ＣＤのインストーラでチェックしてください）\nといった原因が考えられます"},
    {Msg::SaveShortWrite,
     "ファイル『%s』のセーブに失敗しました\n\t１）ドライブの空き容量が不足している\n\t２）ファイルが書き込み禁止属性になっている\n\t３）ドライブが書き込み禁止設定になっている（リムーバブルメディアなど）\n\t４）インストールフォルダに障害がある（ＣＤのインストーラでチェックしてください）\nといった原因が考えられます"},
    {Msg::DesktopTooFewColours, "デスクトップが２５６色なのでウィンドウモード切替は出来ません"},
    {Msg::ModeSwitchFailed, "モード切替失敗"},
    {Msg::DirectDrawSwitchFailed, "DirectDrawの画面切り替えに失敗しました(%dx%d,%dbpp)"},
    {Msg::ScreenSwitchErrorDirectDraw, "画面切り替え時のエラー(4)"},
    {Msg::MinimisedCaption, "pause"},
    {Msg::SoundInitNoCard, "DirectSound初期化エラー(1)\nサウンドカードが見つかりません"},
    {Msg::SoundInitLevel, "DirectSound初期化エラー(2)"},
    {Msg::SoundInitPrimary, "DirectSound初期化エラー(3)"},
    {Msg::SoundInitFormat, "DirectSound初期化エラー(4)\nゲームで使用するデータフォーマットが再生できません"},
    {Msg::SoundOggBuffer, "buffer(1) "},
    {Msg::SoundWavBuffer, "buffer(2) "},
    {Msg::SoundUnlock, "unlock"},
    {Msg::SoundHeaderTitle, "Sndskip"},
    {Msg::SoundPrimingTitle, "sndtop"},
    {Msg::SoundFillingTitle, "Sndcopy"},
    {Msg::SoundStreamError, "error%d"},
    {Msg::SoundSlotsExhausted, "これ以上作成できません"},
    {Msg::SoundSlotCreation, "サウンドバッファの作成"},
    {Msg::SoundFileNameInvalid, "ファイル名が異常です"},
    {Msg::WavePlayback, "ＷＡＶＥ再生"},
    {Msg::SoundSlotOutOfRange, "サウンドバッファ番号%dは範囲外です(0～31)"},
    {Msg::SoundSlotEmpty, "サウンドバッファ%dは使われていません"},
    {Msg::WavRejected, "「%s」は再生できません（%s）"},
    {Msg::WavNoFormatChunk, "fmt チャンクがありません"},
    {Msg::WavNoDataChunk, "data チャンクがありません"},
    {Msg::WavChunkOutside, "チャンクがファイルの範囲外です"},
    {Msg::MoviePlayback, "ムービー再生"},
    {Msg::TextFontFallback, "「ＭＳ 明朝」も「ＭＳ ゴシック」もないので、文字は「%s」で描きます"},
    {Msg::TextFontSubstitute, "等幅の日本語フォントがないので、文字は「%s」で描きます"},
    {Msg::NoTextFont, "日本語の文字を描けるフォントがありません"},
    {Msg::SettingsCaption, "ゲーム設定"},
    {Msg::SettingsStart, "ゲーム開始"},
    {Msg::SettingsQuit, "終了する"},
    {Msg::SettingsNoDirectX, "DirectXを使用しない"},
    {Msg::SettingsDirectDraw, "DirectDrawを使用する"},
    {Msg::SettingsDirect3D, "Direct3Dを使用する(推奨)"},
    {Msg::SettingsDisplayGroup, "表示設定"},
    {Msg::SettingsVersionGroup, "DirectXバージョン"},
    {Msg::SettingsDirectSound, "DirectSoundを使用する"},
    {Msg::SettingsMmx, "MMXを使用する"},
    {Msg::SettingsScreenModeGroup, "現在の画面モード"},
    {Msg::SettingsScreenSize, "%dx%dドット"},
    {Msg::SettingsColourDepth, "%dビットカラー"},
    {Msg::SettingsDirectXVersion, "%d(%8x:%8x)"},
    {Msg::FontChoiceCaption, "フォント選択"},
    {Msg::FontChoiceTake, "これで決定"},
    {Msg::FontChoiceRevert, "元に戻そう"},
    {Msg::FontChoicePrompt, "下のフォントから選んでください"},
};
// Msg::Count stands last in an enum without explicit values, so it equals the number of ids before
// it. Adding an id without a row, or a row without an id, stops the build. Only the totals are
// compared: an id must still appear in just one row, since a second row for it could hide that
// another id has none.
static_assert(std::size(kMessages) == static_cast<size_t>(Msg::Count), "every message has a text");

// Indexed from -1 (VT_UNUSED) to 9.
constexpr const char* kTypeNames[] = {
    "未使用変数", "型なし（無意味数）", "整数", "小数", "文字列", "変数",
    "参照", "ラベルオフセット", "定数化文字列", "ラベル差分", "参照",
};

// Builds the vector that msg indexes. The vector starts with one empty string per row and is
// filled by id, so the order of the rows does not matter: Msg::SystemWarning has the value 1 and
// its text lands in texts[1] wherever its row stands.
std::vector<std::string> convertAll() {
    std::vector<std::string> texts(std::size(kMessages));
    for (const MessageText& message : kMessages) {
        // utf8ToCp932 gives nothing when iconv offers no such conversion or when a character has
        // no place in code page 932. The UTF-8 bytes are then kept, so the caller gets a text in
        // the other encoding instead of an empty one.
        texts[static_cast<size_t>(message.id)] = platform::utf8ToCp932(message.utf8).value_or(message.utf8);
    }
    return texts;
}

}  // namespace

// The conversion runs inside the initialisation of a local static, which the language performs
// once even if several threads make the first call together; the others wait for it to finish. The
// id must be a real message: Msg::Count would index one past the end.
const std::string& msg(Msg id) {
    static const std::vector<std::string> texts = convertAll();
    return texts[static_cast<size_t>(id)];
}

// Type codes start at -1, so the index is the code plus one: -1 reads entry 0, 1 reads entry 2
// (整数) and 9 reads entry 10, the last of the eleven. A new type code needs an entry in kTypeNames
// and a wider range check below.
const std::string& typeName(int32_t type) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> converted;
        for (const char* name : kTypeNames) converted.push_back(platform::utf8ToCp932(name).value_or(name));
        return converted;
    }();
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    // Has to come before the index is computed: a code below -1 would turn into a huge size_t, and
    // adding one to the largest int32_t would overflow.
    if (type < -1 || type > 9) return none;
    return names[static_cast<size_t>(type + 1)];
}

// The compiler cannot check arguments against a format known only at run time. formatText at least
// rejects anything but numbers and pointers, such as a std::string; a direct call has no such
// guard.
std::string formatPrintf(const char* format, ...) {
    // Includes the terminating zero, which leaves 4095 bytes for text. The cut counts bytes, not
    // characters.
    constexpr size_t kFormatLimit = 4096;
    char buffer[kFormatLimit];
    va_list args;
    // va_start needs the last named parameter to be of a non-reference type, so the format arrives
    // as a plain pointer and formatText passes c_str().
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The second byte of a double-byte code page 932 character is 0x40 or higher, so it cannot be
    // mistaken for the percent sign, 0x25, when the format is scanned byte by byte.
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
#pragma GCC diagnostic pop
    // Stands before the length test so that both returns below come after it, as va_start
    // requires.
    va_end(args);
    // A negative length reports a formatting error; the buffer's content is not to be relied on
    // then, so the result is empty.
    if (length < 0) return {};
    // vsnprintf returns the length the whole text would have had, not what it stored. A 5000-byte
    // text returns 5000 while the buffer holds 4095 bytes and a zero, so the smaller number is
    // taken; without it the string would read past the buffer. A 12-byte text keeps its 12.
    return std::string(buffer, std::min(static_cast<size_t>(length), sizeof buffer - 1));
}

}  // namespace vela
