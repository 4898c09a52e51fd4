// The system's own texts: messages, captions, error names and log entries. They are kept
// here in readable UTF-8 and converted once to code page 932, the form in which they reach
// scripts, message boxes and the error log. Many are printf formats.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace vela {

enum class Msg {
    // values and argument readers
    PoolExhausted,
    SystemWarning,
    NotAString,
    ArrayOutOfRange,
    Array2OutOfRange,
    NotEnoughParameters,
    UnusedVariable,
    UninitialisedVariable,
    NoParameter,
    CannotBeNumber,
    NoVariable,
    NotAVariableName,
    TemplateUninitialised,
    // interpreter
    RuntimeError,
    StrangeInstruction,
    ReturnStackExceeded,
    FrameStackExceeded,
    UndefinedCallLabel,
    ParameterStackFull,
    CodeEndPassed,
    StringRecordOutside,
    ScriptErrorCaption,
    UnassignedCommand,
    // operators
    UnknownOperator,
    OperationError,
    Incomparable,
    ComparisonError,
    CannotOperate,
    StringAllocation,
    DivisorZero,
    DivisionByZeroError,
    AssignTargetNotVariable,
    AssignmentError,
    TooManyLeftInStatement,
    ReturnValueNotAssigned,
    Warning,
    CannotOperateOnType,
    OperatorError,
    // control commands
    StrangeParameter,
    NoJumpDestination,
    ReturnWithoutCall,
    ExecFileUnreadable,
    ExecError1,
    ExecError2,
    ArgumentAssignmentError,
    NoVariableName,
    ArrayTooLarge,
    PoolTooLarge,
    OutOfMemory,
    MemoryExhausted,
    // string and utility commands
    ArgumentNotNumber,
    ArgumentNotInteger,
    ArgumentNotString,
    WrittenDataNotString,
    WrittenStringTooShort,
    PositionParameterAbnormal,
    ComparisonDataNotString,
    // frames
    Information,
    UnusedVariableText,
    InvalidFrame,
    DestroyedFrame,
    FrameLimit,
    FrameLimitInLoad,
    InvalidFrameNumber,
    FrameSizeRefused,
    PictureReadFailed,
    PictureLoading,
    PictureDamaged,
    PictureTruncated,
    PictureReferenceBeforeStart,
    PictureHeaderShort,
    PictureTooLarge,
    PictureBadCode,
    PictureNotDrawn,
    PictureCompressedBmp,
    CnvcopyTableSize,
    SpriteLinkLoops,
    // sprites and the screen
    HandleNegative,
    HandleOutOfRange,
    SpriteNotInUse,
    SpritesExhausted,
    InvalidSpriteNumber,
    SpriteNumberNotInUse,
    SpriteCountRefused,
    ScreenSizeRefused,
    // start-up
    Started,
    StartingGame,
    GameEnded,
    StartupFileUnreadable,
    StartupError,
    PreviousRunWarning,
    StartupInformation,
    DirectXSetupMissing,
    DirectXTooOld,
    ConfigRunningMarker,
    ConfigNormalEnd,
    ConfigVersionLine,
    ConfigDirectXLine,
    ConfigJoystickLine,
    ConfigMidiLine,
    ConfigPcmLine,
    ConfigDirectSoundLine,
    ConfigWindowModeLine,
    ConfigVsyncLine,
    ConfigUnreadable,
    ConfigOtherVersion,
    ConfigNotWritten,
    GameStringsUnreadable,
    GameStringNotAName,
    RegistryUnreadable,
    InstallPathMissing,
    // window
    WillEnd,
    // input devices
    JoystickHeld,
    JoystickSettings,
    // error log
    FileOperationError,
    FileErrorCount,
    // archives
    ArchiveMemberDamaged,
    ArchiveReferenceBeforeStart,
    ArchiveEscapeAtEnd,
    ArchiveDataOutside,
    ArchiveMemberTooLarge,
    // the game's folders
    PathOutsideFolders,
    // file commands and save data
    ModeStrange,
    InvalidHandle,
    ReadFromWriteFile,
    WriteToReadFile,
    BrokenData,
    FileTooLarge,
    ShellexecArguments,
    ShellOpenCaption,
    ShellOpenAddress,
    ShellOpenDocument,
    ShellOpenAskAgain,
    ShellOpenRefused,
    ShellOpenOtherScheme,
    ShellOpenProgram,
    ShellOpenNotDocument,
    DataGarbled,
    LoadingGameData,
    PlainSaveFailed,
    WriteFileErrorCaption,
    SavingSaveData,
    SaveCannotCreate,
    SaveShortWrite,
    // screen modes
    DesktopTooFewColours,
    ModeSwitchFailed,
    DirectDrawSwitchFailed,
    ScreenSwitchErrorDirectDraw,
    MinimisedCaption,
    // sound
    SoundInitNoCard,
    SoundInitLevel,
    SoundInitPrimary,
    SoundInitFormat,
    SoundOggBuffer,
    SoundWavBuffer,
    SoundUnlock,
    SoundHeaderTitle,
    SoundPrimingTitle,
    SoundFillingTitle,
    SoundStreamError,
    SoundSlotsExhausted,
    SoundSlotCreation,
    SoundFileNameInvalid,
    WavePlayback,
    SoundSlotOutOfRange,
    SoundSlotEmpty,
    WavRejected,
    WavNoFormatChunk,
    WavNoDataChunk,
    WavChunkOutside,
    MoviePlayback,

    // text
    TextFontFallback,
    TextFontSubstitute,
    NoTextFont,

    // the settings dialog
    SettingsCaption,
    SettingsStart,
    SettingsQuit,
    SettingsNoDirectX,
    SettingsDirectDraw,
    SettingsDirect3D,
    SettingsDisplayGroup,
    SettingsVersionGroup,
    SettingsDirectSound,
    SettingsMmx,
    SettingsScreenModeGroup,
    SettingsScreenSize,
    SettingsColourDepth,
    SettingsDirectXVersion,

    // the font choice dialog
    FontChoiceCaption,
    FontChoiceTake,
    FontChoiceRevert,
    FontChoicePrompt,

    Count
};

// The text in code page 932.
const std::string& msg(Msg id);

// printf formatting of a code page 932 format (the formats above), cut at 4095 bytes.
std::string formatPrintf(const char* format, ...);

template <class... Arguments>
std::string formatText(const std::string& format, Arguments... arguments) {
    static_assert(((std::is_arithmetic_v<Arguments> || std::is_pointer_v<Arguments>)&&...),
                  "printf takes numbers and C strings");
    return formatPrintf(format.c_str(), arguments...);
}

// The type-name text of a value type code (-1 to 9), code page 932.
const std::string& typeName(int32_t type);

}  // namespace vela
