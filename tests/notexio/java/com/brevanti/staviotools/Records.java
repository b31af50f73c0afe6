package com.brevanti.staviotools;

// The record classes of the converter contract with no members the plug-in
// looks up yet: each need only be there.
class Enclosure {
    short xAdd;
    short yAdd;
    short xMargin;
    short yMargin;
    short lineWidth;
    short flag;
}
class TextExpEnclosure extends Other {
    Enclosure enclosure;
}
class BackwardRepeat extends Other {
    short current;
    short actuate;
    short target;
    short pos1;
    short line1;
    short flag;
    short staffList;
    short pos2;
    short line2;
}
class BeatChart extends Other {
    int dura;
    short posi;
    short nextPosi;
    short minPos;
    boolean inciZero;
}
class Allotment extends Other {
    short value;
}
class ChordPlayback extends Other {
    short[] keys;
}
class ChordSuffix extends Other {
    short symbol;
    short xdisp;
    short ydisp;
    short sizeFont;
    short efx;
    short flag;
}
class CompositeTimeLower extends Other {
    short main1;
    boolean chainstart1;
    short main2;
    boolean chainstart2;
    short main3;
    boolean chainstart3;
}
class CompositeTimeUpper extends Other {
    short main1;
    short fraction1;
    boolean chainstart1;
    short main2;
    short fraction2;
    boolean chainstart2;
}
class EndingRepeat extends Other {
    short current;
    short staffList;
    short nextEnd;
    short textPos;
    short pos;
    short line;
    short flag;
    short endLine;
    short textLine;
    short pos2;
    short line2;
    short numTotalPasses;
    short[] multiTotalPasses;
}
class ExecutableShapeDef extends Other {
    short shapeID;
    short timeScale;
    short levelScale;
    short sampleRate;
    short repeatCount;
    short flag;
}
class ExecutableShapeSamples extends Other {
    short value1;
    short value2;
    short value3;
    short value4;
    short value5;
    short value6;
}
class FreezeMeasures extends Other {
    short measure;
    short mode;
}
class OtherGraphic extends Other {
    String filePath;
    short fileType;
    short tgraphicVersion;
    short left;
    short bottom;
    short width;
    short height;
    short fDescID;
    short angle;
    short displayFlags;
    short alignFlags;
    short start;
    short end;
    short savedRecord;
    short origWidth;
    short origHeight;
    short rightPgAlignFlags;
    short rightPgLeft;
    short rightPgBottom;
    short graphicCmper;
}
class MeasGraphic extends Detail {
    String filePath;
    short fileType;
    short tgraphicVersion;
    short left;
    short bottom;
    short width;
    short height;
    short fDescID;
    short angle;
    short displayFlags;
    short alignFlags;
    short start;
    short end;
    short savedRecord;
    short origWidth;
    short origHeight;
    short rightPgAlignFlags;
    short rightPgLeft;
    short rightPgBottom;
    short graphicCmper;
}
class MeasNumberSeparate extends Detail {
    short region;
    short x1add;
    short x2add;
    short flag;
    Enclosure encl;
}
class MeasureSpec extends Other {
    short measpace;
    short key;
    short beats;
    short divBeat;
    short auxflag;
    short meflag;
    short dispBeats;
    short dispDivBeat;
    short newflag;
    short customBarShape;
    short customLeftBarShape;
    short frontSpaceExtra;
    short backSpaceExtra;
}
class MeasOssiaAssign extends Detail {
    short arbnum;
    short topadd;
    short leftadd;
    short flags;
}
class ScoreExpression extends Other {
    short dynumber;
    short horzVduOffLo;
    short horzVvpuOff;
    short vertOff;
    short staffAssign;
    short flag;
    short staffGroup;
    short staffList;
    short horzVduOffHi;
    short graceNoteIndex;
    short rehearsalMarkOffset;
    short posadd;
    short lineadd;
    short indivPos;
    short current;
}
class Expression extends Other {
    short value;
    short auxdata1;
    short playPass;
    short flag;
    short measAlign;
    short measExprAlign;
    short measXadjust;
    short noteAlign;
    short noteExprAlign;
    short noteXadjust;
    short vertMeasAlign;
    short category;
    short measYadjust;
    short vertNoteAlign;
    short noteYadjustBaseline;
    short noteYadjustEntry;
}
class ShapeExpression extends Expression {
    short shapedef;
}
class TextExpression extends Expression {
    short textIDKey;
    short categorySpecific;
    String descText;
    short sizeFont;
    short efx;
    String text;
    String encoding;
}
class Shape extends Other {
    short floatData;
    float curpntX;
    float curpntY;
    float startPointX;
    float startPointY;
    float startObjectX;
    float startObjectY;
    int boundRectLeft;
    int boundRectTop;
    int boundRectRight;
    int boundRectBottom;
    int horzPerc;
    int vertPerc;
    int instrucOff;
    int dataOff;
    int instrucLen;
    int dataLen;
    short shapeCmper1;
    short shapeCmper2;
    PathInst[] pathInst;
    PathData[] pathData;
}
class SsEndPt {
    short inst;
    short meas;
    int vduOrEntry;
}
class SsEndPtAdj {
    short xoffset;
    short yoffset;
    short flag;
}
class SsCtlPtAdj {
    short x1offset;
    short y1offset;
    short x2offset;
    short y2offset;
    short flag;
}
class SsTermSeg {
    SsEndPt endPt;
    SsEndPtAdj endPtAdj;
    SsCtlPtAdj ctlPtAdj;
    SsEndPtAdj breakAdj;
}
class SmartShape extends Other {
    short shapeType;
    int flag;
    SsTermSeg startTermSeg;
    SsTermSeg endTermSeg;
    SsCtlPtAdj fullCtlPtAdj;
    short startNoteID;
    short endNoteID;
    short ssLineStyleID;
    short flag2;
    short startLyricNum;
    short endLyricNum;
    short startLyricTag;
    short endLyricTag;
}
class CenterShape extends Detail {
    SsEndPtAdj breakAdj1;
    SsEndPtAdj breakAdj2;
    SsCtlPtAdj ctlPtAdj;
}
class SmartShapeMeasMark extends Other {
    short shapeNum;
    short centerShapeNum;
}
class SmartShapeEntMark extends EntryDetail {
    short shapeNum;
}
class SmartShapeLyrMark extends EntryDetail {
    short shapeNum;
}
class StaffList extends Other {
    short[] staves;
}
class StaffSpec extends Other {
    short botBarlineOffset;
    short baseYoff;
    short capoLowFret;
    short altFlag;
    short mfont;
    short sizeEfx;
    short flag;
    short clefs;
    short topLines;
    short botLines;
    short topBarlineOffset;
    short transposition;
    short instflag;
    short dwWholeRest;
    short halfOtherRest;
    short stemReversal;
    short fullName;
    short abbrvName;
    short repeatDotsOff;
    int lineSpace;
    int vertTabNumOff;
    short moreFlags;
    short fretInstID;
    int horzStemOffUp;
    int horzStemOffDown;
    int vertStemStartOffUp;
    int vertStemStartOffDown;
    int vertStemEndOffUp;
    int vertStemEndOffDown;
    short altFlag2;
    short staffID;
    short shapeNoteTag;
    short shapeNoteCmper;
    short drumStaffTag;
    short drumStaffCmper;
    short fullNamePosTag;
    short fullNamePosCmper;
    short abbrvNamePosTag;
    short abbrvNamePosCmper;
    short rangeStartMeas;
    int rangeStartVdu;
    short rangeEndMeas;
    int rangeEndVdu;
}
class StaffStyle extends Other {
    short botBarlineOffset;
    short baseYoff;
    short capoLowFret;
    short altFlag;
    short mfont;
    short sizeEfx;
    short flag;
    short clefs;
    short topLines;
    short botLines;
    short topBarlineOffset;
    short transposition;
    short instflag;
    short dwWholeRest;
    short halfOtherRest;
    short stemReversal;
    short fullName;
    short abbrvName;
    short repeatDotsOff;
    int lineSpace;
    int vertTabNumOff;
    short moreFlags;
    short fretInstID;
    int horzStemOffUp;
    int horzStemOffDown;
    int vertStemStartOffUp;
    int vertStemStartOffDown;
    int vertStemEndOffUp;
    int vertStemEndOffDown;
    short altFlag2;
    short mask1;
    short mask2;
    short mask3;
    short sfflag;
    String styleName;
}
class StaffStyleAssign extends Other {
    short style;
    short startMeas;
    int startVdu;
    short endMeas;
    int endVdu;
}
class StaffSystemSpec extends Other {
    short top;
    short left;
    short right;
    short bottom;
    short mestart;
    short staveflag;
    short mend;
    int horzPercent;
    short ssysPercent;
    short betweenSystems;
    short staffHeight;
    short extraStartSystemSpace;
    short extraEndSystemSpace;
}
class StaffEnduction extends Detail {
    short staffPercent;
}
class Tempo extends Other {
    int eldur;
    int ratio;
    short unit;
    short flag;
}
class TextBlock extends Other {
    short textID;
    short width;
    short height;
    short shapeID;
    short lineSpacing;
    short xadd;
    short yadd;
    short flag;
    short insetHi;
    short insetLo;
    short stdLineHi;
    short stdLineLo;
    short textTag;
}
class TextRepeat extends Other {
    short horzPos;
    short actuate;
    short target;
    short repnum;
    short vertPos;
    short flag;
    short staffList;
    short current;
}
class TextRepeatStyle extends Other {
    short posadd;
    short lineadd;
    short font;
    short size;
    short efx;
    short flag;
    short numTotalPasses;
    short[] multiTotalPasses;
}
class ClefElement extends Other {
    short clef;
    short clefVdu;
    short percent;
    short offset;
}
class FrozenSplit extends Other {
    short preSplitMeas;
    short preSplitWidth;
    short postSplitMeas;
    short postSplitStart;
    short postSplitWidth;
}
class AcciAmount extends Other {
    short[] amount;
}
class AcciOrder extends Other {
    short[] acci;
}
class KeyFormat extends Other {
    short semiTones;
    short scaleTones;
}
class KeyMap extends Other {
    int[] keych;
}
class ToneCenter extends Other {
    short[] tcent;
}
class ClefOctave extends Detail {
    short[] ocadds;
}
class PartDef extends Other {
    short nameID;
    short partOrder;
    short copies;
    short flags;
}
class Gfhold extends Detail {
    short clef;
    short flag;
    short clefPercent;
    short[] frames;
    int framePtr;
}
class GroupSpec extends Detail {
    short startInst;
    short endInst;
    short fullNameID;
    short fullNameXadj;
    short fullNameYadj;
    short bracID;
    short bracPos;
    short bracTop;
    short bracBot;
    short bracFlag;
    short flag;
    short abrvNameID;
    short abrvNameXadj;
    short abrvNameYadj;
    short auxFlag;
    short customBarShape;
    short startMeas;
    short endMeas;
}
class MeasureText extends Detail {
    short block;
    short xdisp;
    short ydisp;
    short flag;
}
class MidiExpression extends Detail {
    int eldur;
    short status;
    short data1;
    short data2;
}
class PercussionNoteDef extends Detail {
    short midiNote;
    short staffPos;
    short closedNotehead;
    short openNotehead;
}
class Baseline extends Detail {
    int offset;
}
class LyricBaseline extends Baseline {
    short lyricNumber;
}
class Fretboard extends Detail {
    short numFrets;
    short fretNum;
    short fretFlags;
    short numFretCells;
    short numFretBarres;
    short[] cellLocation;
    short[] cellFingItems;
    short[] barreFret;
    short[] barreStrings;
}
class MeasureFloat extends Detail {
    short key;
    short beats;
    short divBeat;
    short flag;
    short dispBeats;
    short dispDivBeat;
}
class AccidentalMods extends EntryDetail {
    short noteID;
    short resizePercent;
    short vertPos;
    short horizPos;
    short fontChar;
    short fontID;
    short fontSize;
    short efx;
    short flag;
}
class Alter extends EntryDetail {
    short percent;
}
class ArticulationDetail extends EntryDetail {
    short imrkdef;
    short posadd;
    short posadder;
    short noteadd;
    short lonoadd;
}
class BeamMods extends EntryDetail {
    short startHorizAdjust;
    short startVertAdjust;
    short endHorizAdjust;
    short endVertAdjust;
    short secondaryBeamVdu;
    short mode;
    short beamWidth;
}
class BeamExtMods extends EntryDetail {
    short leftAdjust;
    short rightAdjust;
    short beams;
}
class BrokenBeamMods extends EntryDetail {
    short beamDir;
}
class Chord extends EntryDetail {
    short reg;
    short altBass;
    short suffix;
    short posadd;
    short lineadd;
    short fbPosadd;
    short fbLineadd;
    short fbStyleID;
    short fbData;
    short capoData;
}
class LearnedChord extends Detail {
    short reg;
    short altBass;
    short suffix;
    short posadd;
    short lineadd;
    short fbPosadd;
    short fbLineadd;
    short fbStyleID;
    short fbData;
    short capoData;
}
class Chord2010 extends Detail {
    short showPlay;
    short altBass;
    short suffix;
    short posadd;
    short lineadd;
    short fbPosadd;
    short fbLineadd;
    short fbStyleID;
    short fbData;
    short capoData;
    int horzVdu;
    short chPercent;
    short fbPercent;
}
class CrossStaff extends EntryDetail {
    short noteID;
    short instrument;
}
class DotMods extends EntryDetail {
    short noteID;
    short horizPos;
    short vertPos;
    short interspacing;
}
class NoteheadMods extends EntryDetail {
    short noteID;
    short resizePercent;
    short horizPos;
    short axdisp;
    short fontChar;
    short flag;
    short fontID;
    short fontSize;
    short efx;
    short vertPos;
}
class PercNoteCode extends EntryDetail {
    short noteID;
    short noteType;
}
class PerformanceData extends EntryDetail {
    short noteID;
    short startAdd;
    short endAdd;
    short keyAdd;
    short velocity;
}
class SecondaryBeamBreakMods extends EntryDetail {
    boolean[] breaks;
}
class StaffExpression extends EntryDetail {
    short dynumber;
    short posadd;
    short lineadd;
    short current;
    short flag;
}
class CustomStemMods extends EntryDetail {
    short shapeID;
    short horizAdjust;
    short vertAdjust;
}
class StemModsBase extends EntryDetail {
    short topVertAdjust;
    short downVertAdjust;
    short horizAdjust;
}
class TablatureMods extends EntryDetail {
    short noteID;
    short stringNumber;
}
class TieMods extends EntryDetail {
    short noteID;
    short xstart;
    short xend;
    short placementOpts;
    short flag;
    short ystart;
    short yend;
    short startPtAdj;
    short endPtAdj;
    short insetRatio1;
    short height1;
    short insetRatio2;
    short height2;
    short cpFlag;
}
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
class Lyric extends EntryDetail {
    short rawTextNum;
    short syll;
    short horzOff;
    short vertOff;
    short wext;
    short floatingHorzOff;
    short lyrFlags;
    String syllStr;
    short syllLen;
    short font;
    short size;
    short efx;
    int red;
    int green;
    int blue;
    int tracking;
    int baselineShift;
    int superscript;
    boolean hyphen;
    int width;
    String encoding;
}
class LyricEntryInfo extends EntryDetail {
    short flag;
}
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
    short tag;
    short revNum;
    short numData;
    short dataOff;
    short flag;
    PathInst() {}
}

class PathData {
    float f;
    int l;
    boolean floatData;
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
