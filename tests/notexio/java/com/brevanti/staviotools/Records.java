package com.brevanti.staviotools;

// The record classes of the converter contract with no members the plug-in
// looks up yet: each need only be there.
class Enclosure {}
class RepeatEnclosure {}
class TextExpEnclosure {}
class ArticulationDefinition {}
class BackwardRepeat {}
class BeatChart {}
class Allotment {}
class Bookmark {}
class ChordPlayback {}
class ChordSuffix {}
class CompositeTimeLower {}
class CompositeTimeUpper {}
class CustomLineDefinition {}
class DrumStaffData {}
class DrumStaffData2010 {}
class EndingRepeat {}
class ExecutableShapeDef {}
class ExecutableShapeSamples {}
class FontInfo {}
class FreezeMeasures {}
class FretInstrument {}
class OtherGraphic {}
class MeasGraphic {}
class InstrumentUsed {}
class MarkingCategory {}
class MeasNumberRegion {}
class MeasNumberSeparate {}
class MeasureSpec {}
class MultimeasureRest {}
class NamePos {}
class OssiaBounds {}
class OssiaHeader {}
class OssiaMusic {}
class PageOssiaAssign {}
class MeasOssiaAssign {}
class PageSpec {}
class PageText {}
class PlayDump {}
class ScoreExpression {}
class SeparatePlacement {}
class Expression {}
class ShapeExpression {}
class TextExpression {}
class Shape {}
class SsEndPt {}
class SsEndPtAdj {}
class SsCtlPtAdj {}
class SsTermSeg {}
class SmartShape {}
class CenterShape {}
class SmartShapeMeasMark {}
class SmartShapeEntMark {}
class SmartShapeLyrMark {}
class StaffList {}
class StaffSpec {}
class StaffStyle {}
class StaffStyleAssign {}
class StaffSystemSpec {}
class StaffEnduction {}
class Tempo {}
class TextBlock {}
class TextRepeat {}
class TextRepeatStyle {}
class ClefElement {}
class FileDesc {}
class FretGroup {}
class FretStyle {}
class FrozenSplit {}
class Kinetica {}
class AcciAmount {}
class AcciOrder {}
class KeyFormat {}
class KeyMap {}
class ToneCenter {}
class ClefOctave {}
class PartDef {}
class StvPatch {}
class InstDefinition {}
class ChannelPlayData {}
class PlayInst {}
class PlaybackDataPrefs {}
class Gfhold {}
class GroupSpec {}
class MeasureText {}
class MidiExpression {}
class PercussionNoteDef {}
class PercussionNoteDef2010 {}
class Baseline {}
class LyricBaseline {}
class Fretboard {}
class MeasureFloat {}
class AccidentalMods {}
class Alter {}
class ArticulationDetail {}
class BeamMods {}
class BeamExtMods {}
class BrokenBeamMods {}
class Chord {}
class LearnedChord {}
class Chord2010 {}
class CrossStaff {}
class DotMods {}
class NoteheadMods {}
class PercNoteCode {}
class PerformanceData {}
class SecondaryBeamBreakMods {}
class StaffExpression {}
class CustomStemMods {}
class StemModsBase {}
class TablatureMods {}
class TieMods {}
class Tuplet {}
class Lyric {}
class LyricEntryInfo {}
class ChordPrefs {}
class DefaultFontPrefs {}
class GeneralPrefs {}
class LayerPrefs {}
class TupletPrefs {}
class MusicCharsPrefs {}
class ClefDef {}

class PathInst {
    PathInst() {}
}

class PathData {
    PathData() {}
}

class Attachment {
    int tagValue;
    int id;
    int flags;
    int x;
    int y;
    int cpx;
    int cpy;

    Attachment() {}
}
