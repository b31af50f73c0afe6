package com.brevanti.staviotools;

// The other records whose kinds cross through the converters' own steps
// or field tables: regions, strings, pages, instruments, fonts, files,
// graphics, fretboards, ossias and playback.

class MeasNumberRegion extends Other {
    short scoreStartFont;
    short scoreStartSize;
    short scoreStartEfx;
    short scoreMultipleFont;
    short scoreMultipleSize;
    short scoreMultipleEfx;
    short scoreMmRestFont;
    short scoreMmRestSize;
    short scoreMmRestEfx;
    Enclosure scoreStartEnclosure = new Enclosure();
    Enclosure scoreMultipleEnclosure = new Enclosure();
    short scoreStartXdisp;
    short scoreStartYdisp;
    short scoreMultipleXdisp;
    short scoreMultipleYdisp;
    short scoreMmRestXdisp;
    short scoreMmRestYdisp;
    short scoreLeftMmBracketChar;
    short scoreRightMmBracketChar;
    short scoreStartWith;
    short scoreIncidence;
    short scoreFlags;
    short scoreFlags2;
    short partStartFont;
    short partStartSize;
    short partStartEfx;
    short partMultipleFont;
    short partMultipleSize;
    short partMultipleEfx;
    short partMmRestFont;
    short partMmRestSize;
    short partMmRestEfx;
    Enclosure partStartEnclosure = new Enclosure();
    Enclosure partMultipleEnclosure = new Enclosure();
    short partStartXdisp;
    short partStartYdisp;
    short partMultipleXdisp;
    short partMultipleYdisp;
    short partMmRestXdisp;
    short partMmRestYdisp;
    short partLeftMmBracketChar;
    short partRightMmBracketChar;
    short partStartWith;
    short partIncidence;
    short partFlags;
    short partFlags2;
    short font;
    short size;
    short efx;
    short startMeas;
    short endMeas;
    short incidence;
    short startChar;
    short base;
    short offset;
    short xdisp;
    short ydisp;
    String prefix;
    String suffix;
    Enclosure enclosure = new Enclosure();
    short flag;
    short startWith;
    short region;
    short leftMmBracketChar;
    short rightMmBracketChar;
    short flag2;
}
class MultimeasureRest extends Other {
    short measureWidth;
    short stopBefore;
    short vertNumberAdjust;
    short shape;
    short startNumbering;
    short symbolMeasures;
    short spaceBetween;
    short horizNumberAdjust;
    short adjustStartPoint;
    short adjustEndPoint;
    short flag;
}
class PageSpec extends Other {
    int height;
    int width;
    short stavestr;
    short pageflag;
    short margTop;
    short margLeft;
    short margBottom;
    short margRight;
    short percent;
}
class PageText extends Other {
    short block;
    short xdisp;
    short ydisp;
    short startPage;
    short endPage;
    short flag;
    short rightpgXdisp;
    short rightpgYdisp;
}
class NamePos extends Other {
    short horizAdjust;
    short vertAdjust;
    short flag;
}
class SeparatePlacement extends Other {
    short instno;
    short measure;
    short x1add;
    short y1add;
    short x2add;
    short y2add;
}
class RepeatEnclosure extends Other {
    Enclosure enclosure = new Enclosure();
}
class PercussionNoteDef2010 extends Other {
    short percNoteType;
    short hLev;
    short closedNoteHead;
    short halfNoteHead;
    short wholeNoteHead;
    short dWholeNoteHead;
}
class PlayDump extends Other {
    short dataItems;
    short[] data = new short[5];
}
class InstDefinition extends Other {
    short virtualChanInfo;
    short virtChannel;
    short patchAndPatchType;
    short bankData;
    short percMapRefID;
    String percMapRefXmlFile;
    String percMapRefMapName;
}
class InstrumentUsed extends Other {
    short inst;
    int separ;
    short startMeas;
    int startDav;
    short endMeas;
    int endDav;
}
class FretInstrument extends Other {
    short diatonicStepsLo;
    short diatonicStepsHi;
    short noOfFrets;
    short noOfStrings;
    short rapidClef;
    String name;
    short[] stringTuning = new short[24];
}
class DrumStaffData2010 extends Other {
    short whichDrumLib;
}
class DrumStaffData extends Other {
    short percMap;
    short[] rawPlayMap = new short[8];
}
class FontInfo extends Other {
    short charsetAndOS;
    short pitchAndFamily;
    String fontName;
    String encoding;
}
class Bookmark extends Other {
    String name;
    short view;
    short viewPercent;
    short scaleView;
    short pageMeas;
    short horizPosInst;
    short vertPosStaffset;
    short flag;
}
class MarkingCategory extends Other {
    short catID;
    String name;
    short categoryType;
    short textFont;
    short textFontSize;
    short textFontEfx;
    short musicFont;
    short musicFontSize;
    short musicFontEfx;
    short numberFont;
    short numberFontSize;
    short numberFontEfx;
    short justification;
    short horzAlign;
    short horzOffset;
    short vertAlign;
    short vertOffsetEntry;
    short vertOffsetBaseline;
    short enclosureDef;
    short staffList;
    short flags;
}
class ArticulationDefinition extends Other {
    short efxSymbolMain;
    short sizeFontMain;
    short hhock;
    short flag;
    short efxSymbolFlipped;
    short sizeFontFlipped;
    short xoffset;
    short yoffset;
    short defVertPos;
    short flag2;
    short x2offset;
    short y2offset;
    short mainShape;
    short flipShape;
    short startTopNote;
    short startBotNote;
    short durTopNote;
    short durBotNote;
    short ampTopNote;
    short ampBotNote;
}
class CustomLineDefinition extends Other {
    short lineType;
    short lineTypeInfo;
    short fontIDLength;
    short fontSizeSpace;
    short efx;
    short baselineAdjustHi;
    short baselineAdjustLo;
    short endPointStyleStart;
    short endPointStyleEnd;
    short startArrowDataLo;
    short startArrowDataHi;
    short endArrowDataLo;
    short endArrowDataHi;
    short flag;
    short leftStartTextID;
    short leftContTextID;
    short rightEndTextID;
    short centerFullTextID;
    short centerAbbrTextID;
    short leftStartTextHoriz;
    short leftStartTextVert;
    short leftContTextHoriz;
    short leftContTextVert;
    short rightEndTextHoriz;
    short rightEndTextVert;
    short centerFullTextHoriz;
    short centerFullTextVert;
    short centerAbbrTextHoriz;
    short centerAbbrTextVert;
    short lineAdjustStartHoriz;
    short lineAdjustStartVert;
    short lineAdjustEndHoriz;
    short lineAdjustEndVert;
    short lineAdjustContinueHoriz;
}
class FileDesc extends Other {
    short fdVersion;
    short pathType;
    short pathID;
    short volRefNum;
    int dirID;
    String path;
}
class FretGroup extends Other {
    short fretInstID;
    String name;
}
class FretStyle extends Other {
    boolean showLastFret;
    boolean rotate;
    boolean fingNumWhite;
    short fingStrShapeID;
    short openStrShapeID;
    short muteStrShapeID;
    short barreShapeID;
    short customShapeID;
    short defNumFrets;
    short stringGapHi;
    short stringGapLo;
    short fretGapHi;
    short fretGapLo;
    short stringWidthHi;
    short stringWidthLo;
    short fretWidthHi;
    short fretWidthLo;
    short nutWidthHi;
    short nutWidthLo;
    short vertTextOffHi;
    short vertTextOffLo;
    short horzTextOffHi;
    short horzTextOffLo;
    short horzHandleOffHi;
    short horzHandleOffLo;
    short vertHandleOffHi;
    short vertHandleOffLo;
    short whiteoutHi;
    short whiteoutLo;
    short fretNumFontID;
    short fretNumFontSize;
    short fretNumFontEfx;
    short fingNumFontID;
    short fingNumFontSize;
    short fingNumFontEfx;
    short horzFingNumOffHi;
    short horzFingNumOffLo;
    short vertFingNumOffHi;
    short vertFingNumOffLo;
    String name;
    String fretNumText;
}
class OssiaBounds extends Other {
    int topAdd;
    int leftAdd;
    short rightAdd;
    short centerPull;
}
class OssiaHeader extends Other {
    short clef;
    short key;
    short beats;
    short divBeat;
    short group;
    short flag;
}
class OssiaMusic extends Other {
    short percent;
    short bounds;
    short header;
    short qinst;
    short qmeasure;
    short flag;
}
class PageOssiaAssign extends Other {
    short arbnum;
    short topadd;
    short leftadd;
    short mwidth;
    short flags;
}
class ChannelPlayData extends Other {
    short volControlLevel;
    short volControlSaveFlags;
    short panControlLevel;
    short panControlSaveFlags;
    short revControlLevel;
    short revControlSaveFlags;
}
class StvPatch extends Other {
    short patchAndPatchType1;
    short bankData1;
    short patchAndPatchType2;
    short bankData2;
    short patchAndPatchType3;
    short bankData3;
}
class PlaybackDataPrefs extends Other {
    short useFile;
    short expression;
    short display;
    short flag;
}
class Kinetica extends Other {
    short style;
}
class PlayInst extends Other {
    short outputRouteChords;
    short playFlagsChords;
    short outputRouteExpressions;
    short playFlagsExpressions;
    short outputRouteLayer1;
    short playFlagsLayer1;
    short outputRouteLayer2;
    short playFlagsLayer2;
    short outputRouteLayer3;
    short playFlagsLayer3;
    short outputRouteLayer4;
    short playFlagsLayer4;
    short playFlags;
}
