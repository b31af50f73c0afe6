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
class OtherGraphic extends Other {
    String filePath;
    short fileType;
}
class MeasGraphic extends Detail {
    String filePath;
    short fileType;
}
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
class Tuplet extends EntryDetail {
    short tupNum;
    short tupSymDur;
    short refNum;
    short refDur;
    short tuplFlag;
    short tupOffX;
    short tupOffY;
    short brackOffX;
    short brackOffY;
    short flag;
    short leftHookLen;
    short leftHookExt;
    short rightHookLen;
    short rightHookExt;
    short slope;
    short endEnt;
}
class Lyric {}
class LyricEntryInfo {}
class ChordPrefs extends Prefs {
    short chordStyle;
    boolean useSimpleChordSpelling;
    short defChordAlignment;
    short sharpLift;
    short flatLift;
    short naturalLift;
}
class DefaultFontPrefs extends Prefs {
    short font;
    short size;
    short efx;
}
class GeneralPrefs extends Prefs {
    short xpandMins;
    boolean noVoice2;
    boolean softEbeats;
    boolean tdialCap;
    boolean captureVelocity;
    boolean captureDurations;
    boolean mexprCap;
    short resolution;
    short fqMode;
    short notUsed;
    short fqTemper;
    short splitKeyNumber;
    boolean allowPartialMeasures;
    short rebarStopFlags;
    boolean rebeamOnRebar;
    short unitsOfMeasurement;
    short undoEnabled;
    boolean rebarWhenTimeSigChanged;
    short pitchRepresentationType;
    short pitchRepresentationValue;
    boolean showDefaultStaffNames;
    boolean showDefaultGroupNames;
    boolean recalcSystems;
    boolean recalcMeasures;
    boolean recalcRetainFrozenMeasures;
    boolean recalcRespaceMeas;
    boolean recalcAuto;
    boolean useFloatQuantInEntryMover;
    boolean allowRedrawInterrupt;
    boolean redrawActiveWindowOnly;
    boolean dottedRestsAreLegal;
}
class LayerPrefs extends Prefs {
    short restOffset;
    short flag;
}
class TupletPrefs extends Prefs {
    short tupNum;
    short tupSymDur;
    short refNum;
    short refDur;
    short tuplFlag;
    short tupOffX;
    short tupOffY;
    short brackOffX;
    short brackOffY;
    short flag;
    short leftHookLen;
    short leftHookExt;
    short rightHookLen;
    short rightHookExt;
    short slope;
    short endEnt;
}
class MusicCharsPrefs extends Prefs {
    short symQuartHead;
    short symHalfHead;
    short symWholeHead;
    short symDwholeHead;
    short symOteRest;
    short symSxRest;
    short symTRest;
    short symSRest;
    short symERest;
    short symQRest;
    short symHRest;
    short symWRest;
    short symDwRest;
    short symDefMeasRest;
    short symFlgUp;
    short symFlgDn;
    short symFlg2Up;
    short symFlg2Dn;
    short symFlg16Up;
    short symFlg16Dn;
    short symFlgStUp;
    short symFlgStDn;
    short symNatural;
    short symFlat;
    short symSharp;
    short symDblFlat;
    short symDblSharp;
    short symPNatural;
    short symPFlat;
    short symPSharp;
    short symPDblFlat;
    short symPDblSharp;
    short symChordNatural;
    short symChordFlat;
    short symChordSharp;
    short symChordDflat;
    short symChordDsharp;
    short symKeysigNatural;
    short symKeysigFlat;
    short symKeysigSharp;
    short symKeysigDblFlat;
    short symKeysigDblSharp;
    short symSlashBar;
    short symQuartSlash;
    short symHalfSlash;
    short symWholeSlash;
    short symDwholeSlash;
    short symOneBarRepeat;
    short symTwoBarRepeat;
    short symDot;
    short symForRepDot;
    short symPlusForTimeSig;
    int defStemLift;
    short drop8thRest;
    short drop16thRest;
    short drop32ndRest;
    short drop64thRest;
    short drop128thRest;
    short flgUpHadj;
    short flgDnHadj;
    short flg2UpHadj;
    short flg2DnHadj;
    short flg16UpHadj;
    short flg16DnHadj;
    short flgStUpHadj;
    short flgStDnHadj;
    short flgUpVadj;
    short flgDnVadj;
    short flg2UpVadj;
    short flg2DnVadj;
    short flg16UpVadj;
    short flg16DnVadj;
    short flgStUpVadj;
    short flgStDnVadj;
    short uFlagSepar;
    short uFlagExtra;
    short quartSlashLift;
    short quartSlashStemLift;
    short halfSlashStemLift;
    short twoMeasNumLift;
    boolean straightFlags;
}
class ClefDef extends Globals {
    short adjust;
    short clefChar;
    short clefYdisp;
    short baseAdjust;
    short shapeID;
    short font;
    short size;
    short efx;
    short flag;
}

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
