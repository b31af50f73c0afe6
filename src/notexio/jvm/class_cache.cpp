/*
 * Looks up the Java classes, fields and constructors that the converters reach through JNI, and
 * keeps the results so that later calls find them by name. Static tables state what to look up;
 * CacheJavaClassesAndMethods walks them once, String first, then the core classes, then the record
 * groups, and stops at the first failure. What it finds goes into one process-wide Cache, which
 * the Cached... functions and JavaString read without touching the JVM. Nothing here locks, so
 * filling and releasing must not overlap with lookups on other threads. ReleaseJavaClasses deletes
 * the global references and empties the cache, after which it can be filled again.
 */
#include "notexio/jvm/class_cache.h"

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace notexio {

namespace {

// One instance field to look up. Name and type go to GetFieldID as they stand, and both must match
// the Java declaration exactly: a field declared short is "S", and asking for it as "I" fails just
// as a misspelled name does.
struct FieldSpec {
    const char* name;
    // A JNI descriptor: "S" short, "I" int, "Z" boolean, "F" float, a leading "[" for an array,
    // and "L...;" for a class. The native code that reads or writes the field must use the
    // accessor of the same type, GetShortField for "S" and so on.
    const char* type;
};

// One row of the tables. Trailing members may be left out, so most rows give only a name and
// fields; a row that needs a base must also spell out the constructor flag before it, as
// ShapeExpression does with false.
struct ClassSpec {
    // Doubles as the cache key, so callers must pass exactly this spelling. A nested class keeps
    // its binary name with the dollar sign: the lookup key is "Header$FileVersionInfo", not the
    // form with a dot that Java source uses.
    const char* name;  // below the package
    // An initializer_list only refers to its elements and does not own them. The rows work because
    // they are part of tables that live as long as the program; a row built from a temporary list
    // inside a function would be left pointing at dead elements.
    std::initializer_list<FieldSpec> fields;
    bool constructor = false;  // its no-argument constructor is cached too
    // The class of the group that declares the fields this one inherits:
    // their IDs are looked up once, there, and serve objects of both.
    const char* base = nullptr;
};

// A group: its classes are found first, then their members in order.
using GroupSpec = std::initializer_list<ClassSpec>;

// Builds the descriptor of a field whose type is a converter class. The package is part of the
// literal because adjacent string literals are joined at compile time, so the argument must itself
// be a literal. If the Java package moves, both macros have to change together with
// kConverterPackage, which InitFieldIDs uses to find the classes themselves.
#define NX_CLASS(name) "Lcom/brevanti/staviotools/" name ";"
// The same for an array of such objects: the leading "[" is the only difference, yet GetFieldID
// treats the two as different types. Shape's pathInst, for example, is an array of PathInst and
// would not be found through NX_CLASS.
#define NX_ARRAY(name) "[Lcom/brevanti/staviotools/" name ";"
// String lies outside the converter package, so its descriptor cannot come from NX_CLASS.
constexpr const char* kString = "Ljava/lang/String;";

// The classes every native shares; all are found before any of their fields.
const GroupSpec kCoreClasses = {
    {"Tgf",
     {{"ptr", "I"},
      {"iuList", "S"},
      {"staffSlot", "S"},
      {"inst", "S"},
      {"meas", "S"},
      {"layer", "S"},
      {"isMirror", "Z"},
      {"frame", "S"},
      {"pent", "I"},
      {"numEntries", "S"},
      {"ptp", "I"},
      {"numTuplets", "S"},
      {"versionValue", "I"}}},
    {"Entry",
     {{"exentry", "I"},
      {"entnum", "I"},
      {"dura", "S"},
      {"orgposi", "S"},
      {"ef", "I"},
      {"xef", "S"},
      {"numNotes", "S"},
      {"elldur", "I"},
      {"actdur", "I"},
      {"clef", "S"}}},
    {"Note", {{"exnote", "I"}, {"tcd", "S"}, {"alteration", "S"}, {"noteID", "S"}, {"flag", "I"}}},
    {"TupletInfo",
     {{"stoff", "S"}, {"enoff", "S"}, {"logInci", "S"}, {"tupPeriod", "I"}, {"tpDef", NX_CLASS("Tuplet")}}},
    {"ERegion", {{"start", NX_CLASS("EMusicPoint")}, {"end", NX_CLASS("EMusicPoint")}}},
    {"EMusicPoint", {{"iuList", "S"}, {"iuSlot", "S"}, {"meas", "S"}, {"duraPos", "I"}}},
    {"Other", {{"cmper", "S"}, {"inci", "S"}, {"tagValue", "I"}, {"versionValue", "I"}}},
    {"OtherString", {{"text", kString}, {"encoding", kString}}},
    {"Detail", {{"cmper1", "S"}, {"cmper2", "S"}, {"inci", "S"}, {"tagValue", "I"}, {"versionValue", "I"}}},
    {"DetailString", {{"text", kString}, {"encoding", kString}}},
    {"EntryDetail", {{"entryNumber", "I"}, {"inci", "S"}, {"tagValue", "I"}, {"versionValue", "I"}}},
    {"Settings", {{"tagValue", "I"}, {"values", "[S"}}},
    {"FieldInfo", {{"values", "[S"}}},
    {"Settings77",
     {{"partsPageHeight", "I"}, {"partsPageWidth", "I"}, {"partsPageScaling", "S"}, {"partsLeftTop", "S"}}},
    {"RawText",
     {{"rawTextNumber", "S"},
      {"tagValue", "I"},
      {"text", kString},
      {"encoding", kString},
      {"font", "S"},
      {"size", "S"},
      {"efx", "S"},
      {"red", "I"},
      {"green", "I"},
      {"blue", "I"},
      {"tracking", "I"},
      {"baselineShift", "I"},
      {"superscript", "I"},
      {"singleCaret", "Z"}}},
    {"Prefs", {{"prefNumber", "S"}, {"tagValue", "I"}, {"versionValue", "I"}}},
    {"Globals", {{"globalsNumber", "S"}, {"tagValue", "I"}, {"versionValue", "I"}}},
};

// The record groups, in lookup order. A group's members are those of the
// classes its converters share; the converters of each record kind add the
// members of their own records to their group.
const std::initializer_list<GroupSpec> kGroups = {
    {{"Enclosure",
      {{"xAdd", "S"}, {"yAdd", "S"}, {"xMargin", "S"}, {"yMargin", "S"}, {"lineWidth", "S"}, {"flag", "S"}}},
     {"RepeatEnclosure", {{"enclosure", NX_CLASS("Enclosure")}}},
     {"TextExpEnclosure", {{"enclosure", NX_CLASS("Enclosure")}}}},
    {{"ArticulationDefinition",
     {{"efxSymbolMain", "S"}, {"sizeFontMain", "S"}, {"hhock", "S"}, {"flag", "S"}, {"efxSymbolFlipped", "S"}, {"sizeFontFlipped", "S"}, {"xoffset", "S"}, {"yoffset", "S"}, {"defVertPos", "S"}, {"flag2", "S"}, {"x2offset", "S"}, {"y2offset", "S"}, {"mainShape", "S"}, {"flipShape", "S"}, {"startTopNote", "S"}, {"startBotNote", "S"}, {"durTopNote", "S"}, {"durBotNote", "S"}, {"ampTopNote", "S"}, {"ampBotNote", "S"}}}},
    {{"BackwardRepeat",
     {{"current", "S"}, {"actuate", "S"}, {"target", "S"}, {"pos1", "S"}, {"line1", "S"}, {"flag", "S"}, {"staffList", "S"}, {"pos2", "S"}, {"line2", "S"}}}},
    {{"BeatChart",
     {{"dura", "I"}, {"posi", "S"}, {"nextPosi", "S"}, {"minPos", "S"}, {"inciZero", "Z"}}}, {"Allotment",
     {{"value", "S"}}}},
    {{"Bookmark",
     {{"name", kString}, {"view", "S"}, {"viewPercent", "S"}, {"scaleView", "S"}, {"pageMeas", "S"}, {"horizPosInst", "S"}, {"vertPosStaffset", "S"}, {"flag", "S"}}}},
    {{"ChordPlayback",
     {{"keys", "[S"}}}},
    {{"ChordSuffix",
     {{"symbol", "S"}, {"xdisp", "S"}, {"ydisp", "S"}, {"sizeFont", "S"}, {"efx", "S"}, {"flag", "S"}}}},
    {{"CompositeTimeLower",
     {{"main1", "S"}, {"chainstart1", "Z"}, {"main2", "S"}, {"chainstart2", "Z"}, {"main3", "S"}, {"chainstart3", "Z"}}}, {"CompositeTimeUpper",
     {{"main1", "S"}, {"fraction1", "S"}, {"chainstart1", "Z"}, {"main2", "S"}, {"fraction2", "S"}, {"chainstart2", "Z"}}}},
    {{"CustomLineDefinition",
     {{"lineType", "S"}, {"lineTypeInfo", "S"}, {"fontIDLength", "S"}, {"fontSizeSpace", "S"}, {"efx", "S"}, {"baselineAdjustHi", "S"}, {"baselineAdjustLo", "S"}, {"endPointStyleStart", "S"}, {"endPointStyleEnd", "S"}, {"startArrowDataLo", "S"}, {"startArrowDataHi", "S"}, {"endArrowDataLo", "S"}, {"endArrowDataHi", "S"}, {"flag", "S"}, {"leftStartTextID", "S"}, {"leftContTextID", "S"}, {"rightEndTextID", "S"}, {"centerFullTextID", "S"}, {"centerAbbrTextID", "S"}, {"leftStartTextHoriz", "S"}, {"leftStartTextVert", "S"}, {"leftContTextHoriz", "S"}, {"leftContTextVert", "S"}, {"rightEndTextHoriz", "S"}, {"rightEndTextVert", "S"}, {"centerFullTextHoriz", "S"}, {"centerFullTextVert", "S"}, {"centerAbbrTextHoriz", "S"}, {"centerAbbrTextVert", "S"}, {"lineAdjustStartHoriz", "S"}, {"lineAdjustStartVert", "S"}, {"lineAdjustEndHoriz", "S"}, {"lineAdjustEndVert", "S"}, {"lineAdjustContinueHoriz", "S"}}}},
    {{"DrumStaffData",
     {{"percMap", "S"}, {"rawPlayMap", "[S"}}}, {"DrumStaffData2010",
     {{"whichDrumLib", "S"}}}},
    {{"EndingRepeat",
     {{"current", "S"}, {"staffList", "S"}, {"nextEnd", "S"}, {"textPos", "S"}, {"pos", "S"}, {"line", "S"}, {"flag", "S"}, {"endLine", "S"}, {"textLine", "S"}, {"pos2", "S"}, {"line2", "S"}, {"numTotalPasses", "S"}, {"multiTotalPasses", "[S"}}}},
    {{"ExecutableShapeDef",
     {{"shapeID", "S"}, {"timeScale", "S"}, {"levelScale", "S"}, {"sampleRate", "S"}, {"repeatCount", "S"}, {"flag", "S"}}}, {"ExecutableShapeSamples",
     {{"value1", "S"}, {"value2", "S"}, {"value3", "S"}, {"value4", "S"}, {"value5", "S"}, {"value6", "S"}}}},
    {{"FontInfo",
     {{"charsetAndOS", "S"}, {"pitchAndFamily", "S"}, {"fontName", kString}, {"encoding", kString}}}},
    {{"FreezeMeasures",
     {{"measure", "S"}, {"mode", "S"}}}},
    {{"FretInstrument",
     {{"diatonicStepsLo", "S"}, {"diatonicStepsHi", "S"}, {"noOfFrets", "S"}, {"noOfStrings", "S"}, {"rapidClef", "S"}, {"name", kString}, {"stringTuning", "[S"}}}},
    {{"OtherGraphic", {{"filePath", kString}, {"fileType", "S"}, {"tgraphicVersion", "S"}, {"left", "S"}, {"bottom", "S"}, {"width", "S"}, {"height", "S"}, {"fDescID", "S"}, {"angle", "S"}, {"displayFlags", "S"}, {"alignFlags", "S"}, {"start", "S"}, {"end", "S"}, {"savedRecord", "S"}, {"origWidth", "S"}, {"origHeight", "S"}, {"rightPgAlignFlags", "S"}, {"rightPgLeft", "S"}, {"rightPgBottom", "S"}, {"graphicCmper", "S"}}},
     {"MeasGraphic",
      {{"filePath", kString}, {"fileType", "S"}, {"tgraphicVersion", "S"}, {"left", "S"}, {"bottom", "S"}, {"width", "S"}, {"height", "S"}, {"fDescID", "S"}, {"angle", "S"}, {"displayFlags", "S"}, {"alignFlags", "S"}, {"start", "S"}, {"end", "S"}, {"savedRecord", "S"}, {"origWidth", "S"}, {"origHeight", "S"}, {"rightPgAlignFlags", "S"}, {"rightPgLeft", "S"}, {"rightPgBottom", "S"}, {"graphicCmper", "S"}}}},
    {{"InstrumentUsed",
     {{"inst", "S"}, {"separ", "I"}, {"startMeas", "S"}, {"startDav", "I"}, {"endMeas", "S"}, {"endDav", "I"}}}},
    {{"MarkingCategory",
     {{"catID", "S"}, {"name", kString}, {"categoryType", "S"}, {"textFont", "S"}, {"textFontSize", "S"}, {"textFontEfx", "S"}, {"musicFont", "S"}, {"musicFontSize", "S"}, {"musicFontEfx", "S"}, {"numberFont", "S"}, {"numberFontSize", "S"}, {"numberFontEfx", "S"}, {"justification", "S"}, {"horzAlign", "S"}, {"horzOffset", "S"}, {"vertAlign", "S"}, {"vertOffsetEntry", "S"}, {"vertOffsetBaseline", "S"}, {"enclosureDef", "S"}, {"staffList", "S"}, {"flags", "S"}}}},
    {{"MeasNumberRegion",
     {{"scoreStartFont", "S"}, {"scoreStartSize", "S"}, {"scoreStartEfx", "S"}, {"scoreMultipleFont", "S"}, {"scoreMultipleSize", "S"}, {"scoreMultipleEfx", "S"}, {"scoreMmRestFont", "S"}, {"scoreMmRestSize", "S"}, {"scoreMmRestEfx", "S"}, {"scoreStartEnclosure", NX_CLASS("Enclosure")}, {"scoreMultipleEnclosure", NX_CLASS("Enclosure")}, {"scoreStartXdisp", "S"}, {"scoreStartYdisp", "S"}, {"scoreMultipleXdisp", "S"}, {"scoreMultipleYdisp", "S"}, {"scoreMmRestXdisp", "S"}, {"scoreMmRestYdisp", "S"}, {"scoreLeftMmBracketChar", "S"}, {"scoreRightMmBracketChar", "S"}, {"scoreStartWith", "S"}, {"scoreIncidence", "S"}, {"scoreFlags", "S"}, {"scoreFlags2", "S"}, {"partStartFont", "S"}, {"partStartSize", "S"}, {"partStartEfx", "S"}, {"partMultipleFont", "S"}, {"partMultipleSize", "S"}, {"partMultipleEfx", "S"}, {"partMmRestFont", "S"}, {"partMmRestSize", "S"}, {"partMmRestEfx", "S"}, {"partStartEnclosure", NX_CLASS("Enclosure")}, {"partMultipleEnclosure", NX_CLASS("Enclosure")}, {"partStartXdisp", "S"}, {"partStartYdisp", "S"}, {"partMultipleXdisp", "S"}, {"partMultipleYdisp", "S"}, {"partMmRestXdisp", "S"}, {"partMmRestYdisp", "S"}, {"partLeftMmBracketChar", "S"}, {"partRightMmBracketChar", "S"}, {"partStartWith", "S"}, {"partIncidence", "S"}, {"partFlags", "S"}, {"partFlags2", "S"}, {"font", "S"}, {"size", "S"}, {"efx", "S"}, {"startMeas", "S"}, {"endMeas", "S"}, {"incidence", "S"}, {"startChar", "S"}, {"base", "S"}, {"offset", "S"}, {"xdisp", "S"}, {"ydisp", "S"}, {"prefix", kString}, {"suffix", kString}, {"enclosure", NX_CLASS("Enclosure")}, {"flag", "S"}, {"startWith", "S"}, {"region", "S"}, {"leftMmBracketChar", "S"}, {"rightMmBracketChar", "S"}, {"flag2", "S"}}}},
    {{"MeasNumberSeparate", {{"region", "S"}, {"x1add", "S"}, {"x2add", "S"}, {"flag", "S"}, {"encl", NX_CLASS("Enclosure")}}}},
    {{"MeasureSpec",
     {{"measpace", "S"}, {"key", "S"}, {"beats", "S"}, {"divBeat", "S"}, {"auxflag", "S"}, {"meflag", "S"}, {"dispBeats", "S"}, {"dispDivBeat", "S"}, {"newflag", "S"}, {"customBarShape", "S"}, {"customLeftBarShape", "S"}, {"frontSpaceExtra", "S"}, {"backSpaceExtra", "S"}}}},
    {{"MultimeasureRest",
     {{"measureWidth", "S"}, {"stopBefore", "S"}, {"vertNumberAdjust", "S"}, {"shape", "S"}, {"startNumbering", "S"}, {"symbolMeasures", "S"}, {"spaceBetween", "S"}, {"horizNumberAdjust", "S"}, {"adjustStartPoint", "S"}, {"adjustEndPoint", "S"}, {"flag", "S"}}}},
    {{"NamePos",
     {{"horizAdjust", "S"}, {"vertAdjust", "S"}, {"flag", "S"}}}},
    {{"OssiaBounds",
     {{"topAdd", "I"}, {"leftAdd", "I"}, {"rightAdd", "S"}, {"centerPull", "S"}}}, {"OssiaHeader",
     {{"clef", "S"}, {"key", "S"}, {"beats", "S"}, {"divBeat", "S"}, {"group", "S"}, {"flag", "S"}}}, {"OssiaMusic",
     {{"percent", "S"}, {"bounds", "S"}, {"header", "S"}, {"qinst", "S"}, {"qmeasure", "S"}, {"flag", "S"}}}, {"PageOssiaAssign",
     {{"arbnum", "S"}, {"topadd", "S"}, {"leftadd", "S"}, {"mwidth", "S"}, {"flags", "S"}}}, {"MeasOssiaAssign", {{"arbnum", "S"}, {"topadd", "S"}, {"leftadd", "S"}, {"flags", "S"}}}},
    {{"PageSpec",
     {{"height", "I"}, {"width", "I"}, {"stavestr", "S"}, {"pageflag", "S"}, {"margTop", "S"}, {"margLeft", "S"}, {"margBottom", "S"}, {"margRight", "S"}, {"percent", "S"}}}},
    {{"PageText",
     {{"block", "S"}, {"xdisp", "S"}, {"ydisp", "S"}, {"startPage", "S"}, {"endPage", "S"}, {"flag", "S"}, {"rightpgXdisp", "S"}, {"rightpgYdisp", "S"}}}},
    {{"PlayDump",
     {{"dataItems", "S"}, {"data", "[S"}}}},
    {{"ScoreExpression",
      {{"dynumber", "S"}, {"horzVduOffLo", "S"}, {"horzVvpuOff", "S"}, {"vertOff", "S"}, {"staffAssign", "S"}, {"flag", "S"}, {"staffGroup", "S"}, {"staffList", "S"}, {"horzVduOffHi", "S"}, {"graceNoteIndex", "S"}, {"rehearsalMarkOffset", "S"}, {"posadd", "S"}, {"lineadd", "S"}, {"indivPos", "S"}, {"current", "S"}}}},
    {{"SeparatePlacement",
     {{"instno", "S"}, {"measure", "S"}, {"x1add", "S"}, {"y1add", "S"}, {"x2add", "S"}, {"y2add", "S"}}}},
    {{"Expression",
      {{"value", "S"}, {"auxdata1", "S"}, {"playPass", "S"}, {"flag", "S"}, {"measAlign", "S"}, {"measExprAlign", "S"}, {"measXadjust", "S"}, {"noteAlign", "S"}, {"noteExprAlign", "S"}, {"noteXadjust", "S"}, {"vertMeasAlign", "S"}, {"category", "S"}, {"measYadjust", "S"}, {"vertNoteAlign", "S"}, {"noteYadjustBaseline", "S"}, {"noteYadjustEntry", "S"}}},
     {"ShapeExpression", {{"shapedef", "S"}}, false, "Expression"},
     {"TextExpression",
      {{"textIDKey", "S"}, {"categorySpecific", "S"}, {"descText", kString}, {"sizeFont", "S"}, {"efx", "S"}, {"text", kString}, {"encoding", kString}},
      false,
      "Expression"}},
    {{"Shape",
      {{"floatData", "S"}, {"curpntX", "F"}, {"curpntY", "F"}, {"startPointX", "F"}, {"startPointY", "F"}, {"startObjectX", "F"}, {"startObjectY", "F"}, {"boundRectLeft", "I"}, {"boundRectTop", "I"}, {"boundRectRight", "I"}, {"boundRectBottom", "I"}, {"horzPerc", "I"}, {"vertPerc", "I"}, {"instrucOff", "I"}, {"dataOff", "I"}, {"instrucLen", "I"}, {"dataLen", "I"}, {"shapeCmper1", "S"}, {"shapeCmper2", "S"}, {"pathInst", NX_ARRAY("PathInst")}, {"pathData", NX_ARRAY("PathData")}}},
     {"PathInst", {{"tag", "S"}, {"revNum", "S"}, {"numData", "S"}, {"dataOff", "S"}, {"flag", "S"}}, true},
     {"PathData", {{"f", "F"}, {"l", "I"}, {"floatData", "Z"}}, true}},
    {{"SsEndPt", {{"inst", "S"}, {"meas", "S"}, {"vduOrEntry", "I"}}},
     {"SsEndPtAdj", {{"xoffset", "S"}, {"yoffset", "S"}, {"flag", "S"}}},
     {"SsCtlPtAdj", {{"x1offset", "S"}, {"y1offset", "S"}, {"x2offset", "S"}, {"y2offset", "S"}, {"flag", "S"}}},
     {"SsTermSeg",
      {{"endPt", NX_CLASS("SsEndPt")}, {"endPtAdj", NX_CLASS("SsEndPtAdj")}, {"ctlPtAdj", NX_CLASS("SsCtlPtAdj")}, {"breakAdj", NX_CLASS("SsEndPtAdj")}}},
     {"SmartShape",
      {{"shapeType", "S"}, {"flag", "I"}, {"startTermSeg", NX_CLASS("SsTermSeg")}, {"endTermSeg", NX_CLASS("SsTermSeg")}, {"fullCtlPtAdj", NX_CLASS("SsCtlPtAdj")}, {"startNoteID", "S"}, {"endNoteID", "S"}, {"ssLineStyleID", "S"}, {"flag2", "S"}, {"startLyricNum", "S"}, {"endLyricNum", "S"}, {"startLyricTag", "S"}, {"endLyricTag", "S"}}},
     {"CenterShape", {{"breakAdj1", NX_CLASS("SsEndPtAdj")}, {"breakAdj2", NX_CLASS("SsEndPtAdj")}, {"ctlPtAdj", NX_CLASS("SsCtlPtAdj")}}},
     {"SmartShapeMeasMark", {{"shapeNum", "S"}, {"centerShapeNum", "S"}}},
     {"SmartShapeEntMark", {{"shapeNum", "S"}}},
     {"SmartShapeLyrMark", {{"shapeNum", "S"}}}},
    {{"StaffList",
     {{"staves", "[S"}}}},
    {{"StaffSpec",
     {{"botBarlineOffset", "S"}, {"baseYoff", "S"}, {"capoLowFret", "S"}, {"altFlag", "S"}, {"mfont", "S"}, {"sizeEfx", "S"}, {"flag", "S"}, {"clefs", "S"}, {"topLines", "S"}, {"botLines", "S"}, {"topBarlineOffset", "S"}, {"transposition", "S"}, {"instflag", "S"}, {"dwWholeRest", "S"}, {"halfOtherRest", "S"}, {"stemReversal", "S"}, {"fullName", "S"}, {"abbrvName", "S"}, {"repeatDotsOff", "S"}, {"lineSpace", "I"}, {"vertTabNumOff", "I"}, {"moreFlags", "S"}, {"fretInstID", "S"}, {"horzStemOffUp", "I"}, {"horzStemOffDown", "I"}, {"vertStemStartOffUp", "I"}, {"vertStemStartOffDown", "I"}, {"vertStemEndOffUp", "I"}, {"vertStemEndOffDown", "I"}, {"altFlag2", "S"}, {"staffID", "S"}, {"shapeNoteTag", "S"}, {"shapeNoteCmper", "S"}, {"drumStaffTag", "S"}, {"drumStaffCmper", "S"}, {"fullNamePosTag", "S"}, {"fullNamePosCmper", "S"}, {"abbrvNamePosTag", "S"}, {"abbrvNamePosCmper", "S"}, {"rangeStartMeas", "S"}, {"rangeStartVdu", "I"}, {"rangeEndMeas", "S"}, {"rangeEndVdu", "I"}}}},
    {{"StaffStyle",
     {{"botBarlineOffset", "S"}, {"baseYoff", "S"}, {"capoLowFret", "S"}, {"altFlag", "S"}, {"mfont", "S"}, {"sizeEfx", "S"}, {"flag", "S"}, {"clefs", "S"}, {"topLines", "S"}, {"botLines", "S"}, {"topBarlineOffset", "S"}, {"transposition", "S"}, {"instflag", "S"}, {"dwWholeRest", "S"}, {"halfOtherRest", "S"}, {"stemReversal", "S"}, {"fullName", "S"}, {"abbrvName", "S"}, {"repeatDotsOff", "S"}, {"lineSpace", "I"}, {"vertTabNumOff", "I"}, {"moreFlags", "S"}, {"fretInstID", "S"}, {"horzStemOffUp", "I"}, {"horzStemOffDown", "I"}, {"vertStemStartOffUp", "I"}, {"vertStemStartOffDown", "I"}, {"vertStemEndOffUp", "I"}, {"vertStemEndOffDown", "I"}, {"altFlag2", "S"}, {"mask1", "S"}, {"mask2", "S"}, {"mask3", "S"}, {"sfflag", "S"}, {"styleName", kString}}}, {"StaffStyleAssign",
     {{"style", "S"}, {"startMeas", "S"}, {"startVdu", "I"}, {"endMeas", "S"}, {"endVdu", "I"}}}},
    {{"StaffSystemSpec",
     {{"top", "S"}, {"left", "S"}, {"right", "S"}, {"bottom", "S"}, {"mestart", "S"}, {"staveflag", "S"}, {"mend", "S"}, {"horzPercent", "I"}, {"ssysPercent", "S"}, {"betweenSystems", "S"}, {"staffHeight", "S"}, {"extraStartSystemSpace", "S"}, {"extraEndSystemSpace", "S"}}}, {"StaffEnduction", {{"staffPercent", "S"}}}},
    {{"Tempo",
     {{"eldur", "I"}, {"ratio", "I"}, {"unit", "S"}, {"flag", "S"}}}},
    {{"TextBlock",
      {{"textID", "S"}, {"width", "S"}, {"height", "S"}, {"shapeID", "S"}, {"lineSpacing", "S"}, {"xadd", "S"}, {"yadd", "S"}, {"flag", "S"}, {"insetHi", "S"}, {"insetLo", "S"}, {"stdLineHi", "S"}, {"stdLineLo", "S"}, {"textTag", "S"}}}},
    {{"TextRepeat",
      {{"horzPos", "S"}, {"actuate", "S"}, {"target", "S"}, {"repnum", "S"}, {"vertPos", "S"}, {"flag", "S"}, {"staffList", "S"}, {"current", "S"}}}},
    {{"TextRepeatStyle",
      {{"posadd", "S"}, {"lineadd", "S"}, {"font", "S"}, {"size", "S"}, {"efx", "S"}, {"flag", "S"}, {"numTotalPasses", "S"}, {"multiTotalPasses", "[S"}}}},
    {{"ClefElement",
     {{"clef", "S"}, {"clefVdu", "S"}, {"percent", "S"}, {"offset", "S"}}}},
    {{"FileDesc",
     {{"fdVersion", "S"}, {"pathType", "S"}, {"pathID", "S"}, {"volRefNum", "S"}, {"dirID", "I"}, {"path", kString}}}},
    {{"FretGroup",
     {{"fretInstID", "S"}, {"name", kString}}}},
    {{"FretStyle",
     {{"showLastFret", "Z"}, {"rotate", "Z"}, {"fingNumWhite", "Z"}, {"fingStrShapeID", "S"}, {"openStrShapeID", "S"}, {"muteStrShapeID", "S"}, {"barreShapeID", "S"}, {"customShapeID", "S"}, {"defNumFrets", "S"}, {"stringGapHi", "S"}, {"stringGapLo", "S"}, {"fretGapHi", "S"}, {"fretGapLo", "S"}, {"stringWidthHi", "S"}, {"stringWidthLo", "S"}, {"fretWidthHi", "S"}, {"fretWidthLo", "S"}, {"nutWidthHi", "S"}, {"nutWidthLo", "S"}, {"vertTextOffHi", "S"}, {"vertTextOffLo", "S"}, {"horzTextOffHi", "S"}, {"horzTextOffLo", "S"}, {"horzHandleOffHi", "S"}, {"horzHandleOffLo", "S"}, {"vertHandleOffHi", "S"}, {"vertHandleOffLo", "S"}, {"whiteoutHi", "S"}, {"whiteoutLo", "S"}, {"fretNumFontID", "S"}, {"fretNumFontSize", "S"}, {"fretNumFontEfx", "S"}, {"fingNumFontID", "S"}, {"fingNumFontSize", "S"}, {"fingNumFontEfx", "S"}, {"horzFingNumOffHi", "S"}, {"horzFingNumOffLo", "S"}, {"vertFingNumOffHi", "S"}, {"vertFingNumOffLo", "S"}, {"name", kString}, {"fretNumText", kString}}}},
    {{"FrozenSplit",
     {{"preSplitMeas", "S"}, {"preSplitWidth", "S"}, {"postSplitMeas", "S"}, {"postSplitStart", "S"}, {"postSplitWidth", "S"}}}},
    {{"Kinetica",
     {{"style", "S"}}}},
    {{"AcciAmount",
     {{"amount", "[S"}}}, {"AcciOrder",
     {{"acci", "[S"}}}, {"KeyFormat",
     {{"semiTones", "S"}, {"scaleTones", "S"}}}, {"KeyMap",
     {{"keych", "[I"}}}, {"ToneCenter",
     {{"tcent", "[S"}}}, {"ClefOctave", {{"ocadds", "[S"}}}},
    {{"PartDef",
     {{"nameID", "S"}, {"partOrder", "S"}, {"copies", "S"}, {"flags", "S"}}}},
    {{"StvPatch",
     {{"patchAndPatchType1", "S"}, {"bankData1", "S"}, {"patchAndPatchType2", "S"}, {"bankData2", "S"}, {"patchAndPatchType3", "S"}, {"bankData3", "S"}}}, {"InstDefinition",
     {{"virtualChanInfo", "S"}, {"virtChannel", "S"}, {"patchAndPatchType", "S"}, {"bankData", "S"}, {"percMapRefID", "S"}, {"percMapRefXmlFile", kString}, {"percMapRefMapName", kString}}}, {"ChannelPlayData",
     {{"volControlLevel", "S"}, {"volControlSaveFlags", "S"}, {"panControlLevel", "S"}, {"panControlSaveFlags", "S"}, {"revControlLevel", "S"}, {"revControlSaveFlags", "S"}}}},
    {{"PlayInst",
     {{"outputRouteChords", "S"}, {"playFlagsChords", "S"}, {"outputRouteExpressions", "S"}, {"playFlagsExpressions", "S"}, {"outputRouteLayer1", "S"}, {"playFlagsLayer1", "S"}, {"outputRouteLayer2", "S"}, {"playFlagsLayer2", "S"}, {"outputRouteLayer3", "S"}, {"playFlagsLayer3", "S"}, {"outputRouteLayer4", "S"}, {"playFlagsLayer4", "S"}, {"playFlags", "S"}}}},
    {{"PlaybackDataPrefs",
     {{"useFile", "S"}, {"expression", "S"}, {"display", "S"}, {"flag", "S"}}}},
    {{"Gfhold", {{"clef", "S"}, {"flag", "S"}, {"clefPercent", "S"}, {"frames", "[S"}, {"framePtr", "I"}}}},
    {{"GroupSpec",
     {{"startInst", "S"}, {"endInst", "S"}, {"fullNameID", "S"}, {"fullNameXadj", "S"}, {"fullNameYadj", "S"}, {"bracID", "S"}, {"bracPos", "S"}, {"bracTop", "S"}, {"bracBot", "S"}, {"bracFlag", "S"}, {"flag", "S"}, {"abrvNameID", "S"}, {"abrvNameXadj", "S"}, {"abrvNameYadj", "S"}, {"auxFlag", "S"}, {"customBarShape", "S"}, {"startMeas", "S"}, {"endMeas", "S"}}}},
    {{"MeasureText", {{"block", "S"}, {"xdisp", "S"}, {"ydisp", "S"}, {"flag", "S"}}}},
    {{"MidiExpression", {{"eldur", "I"}, {"status", "S"}, {"data1", "S"}, {"data2", "S"}}}},
    {{"PercussionNoteDef", {{"midiNote", "S"}, {"staffPos", "S"}, {"closedNotehead", "S"}, {"openNotehead", "S"}}}, {"PercussionNoteDef2010",
     {{"percNoteType", "S"}, {"hLev", "S"}, {"closedNoteHead", "S"}, {"halfNoteHead", "S"}, {"wholeNoteHead", "S"}, {"dWholeNoteHead", "S"}}}},
    {{"Baseline", {{"offset", "I"}}}, {"LyricBaseline", {{"lyricNumber", "S"}}, false, "Baseline"}},
    {{"Fretboard",
     {{"numFrets", "S"}, {"fretNum", "S"}, {"fretFlags", "S"}, {"numFretCells", "S"}, {"numFretBarres", "S"}, {"cellLocation", "[S"}, {"cellFingItems", "[S"}, {"barreFret", "[S"}, {"barreStrings", "[S"}}}},
    {{"MeasureFloat", {{"key", "S"}, {"beats", "S"}, {"divBeat", "S"}, {"flag", "S"}, {"dispBeats", "S"}, {"dispDivBeat", "S"}}}},
    {{"AccidentalMods",
      {{"noteID", "S"}, {"resizePercent", "S"}, {"vertPos", "S"}, {"horizPos", "S"}, {"fontChar", "S"}, {"fontID", "S"}, {"fontSize", "S"}, {"efx", "S"}, {"flag", "S"}}}},
    {{"Alter", {{"percent", "S"}}}},
    {{"ArticulationDetail", {{"imrkdef", "S"}, {"posadd", "S"}, {"posadder", "S"}, {"noteadd", "S"}, {"lonoadd", "S"}}}},
    {{"BeamMods",
      {{"startHorizAdjust", "S"}, {"startVertAdjust", "S"}, {"endHorizAdjust", "S"}, {"endVertAdjust", "S"}, {"secondaryBeamVdu", "S"}, {"mode", "S"}, {"beamWidth", "S"}}},
     {"BeamExtMods", {{"leftAdjust", "S"}, {"rightAdjust", "S"}, {"beams", "S"}}},
     {"BrokenBeamMods", {{"beamDir", "S"}}}},
    {{"Chord",
      {{"reg", "S"}, {"altBass", "S"}, {"suffix", "S"}, {"posadd", "S"}, {"lineadd", "S"}, {"fbPosadd", "S"}, {"fbLineadd", "S"}, {"fbStyleID", "S"}, {"fbData", "S"}, {"capoData", "S"}}},
     {"LearnedChord", {{"reg", "S"}, {"altBass", "S"}, {"suffix", "S"}, {"posadd", "S"}, {"lineadd", "S"}, {"fbPosadd", "S"}, {"fbLineadd", "S"}, {"fbStyleID", "S"}, {"fbData", "S"}, {"capoData", "S"}}},
     {"Chord2010", {{"showPlay", "S"}, {"altBass", "S"}, {"suffix", "S"}, {"posadd", "S"}, {"lineadd", "S"}, {"fbPosadd", "S"}, {"fbLineadd", "S"}, {"fbStyleID", "S"}, {"fbData", "S"}, {"capoData", "S"}, {"horzVdu", "I"}, {"chPercent", "S"}, {"fbPercent", "S"}}}},
    {{"CrossStaff", {{"noteID", "S"}, {"instrument", "S"}}}},
    {{"DotMods", {{"noteID", "S"}, {"horizPos", "S"}, {"vertPos", "S"}, {"interspacing", "S"}}}},
    {{"NoteheadMods",
      {{"noteID", "S"}, {"resizePercent", "S"}, {"horizPos", "S"}, {"axdisp", "S"}, {"fontChar", "S"}, {"flag", "S"}, {"fontID", "S"}, {"fontSize", "S"}, {"efx", "S"}, {"vertPos", "S"}}}},
    {{"PercNoteCode", {{"noteID", "S"}, {"noteType", "S"}}}},
    {{"PerformanceData", {{"noteID", "S"}, {"startAdd", "S"}, {"endAdd", "S"}, {"keyAdd", "S"}, {"velocity", "S"}}}},
    {{"SecondaryBeamBreakMods", {{"breaks", "[Z"}}}},
    {{"StaffExpression", {{"dynumber", "S"}, {"posadd", "S"}, {"lineadd", "S"}, {"current", "S"}, {"flag", "S"}}}},
    {{"CustomStemMods", {{"shapeID", "S"}, {"horizAdjust", "S"}, {"vertAdjust", "S"}}},
     {"StemModsBase", {{"topVertAdjust", "S"}, {"downVertAdjust", "S"}, {"horizAdjust", "S"}}}},
    {{"TablatureMods", {{"noteID", "S"}, {"stringNumber", "S"}}}},
    {{"TieMods",
      {{"noteID", "S"}, {"xstart", "S"}, {"xend", "S"}, {"placementOpts", "S"}, {"flag", "S"}, {"ystart", "S"}, {"yend", "S"}, {"startPtAdj", "S"}, {"endPtAdj", "S"}, {"insetRatio1", "S"}, {"height1", "S"}, {"insetRatio2", "S"}, {"height2", "S"}, {"cpFlag", "S"}}}},
    {{"Tuplet",
      {{"tupNum", "S"}, {"tupSymDur", "S"}, {"refNum", "S"}, {"refDur", "S"}, {"tuplFlag", "S"}, {"tupOffX", "S"}, {"tupOffY", "S"}, {"brackOffX", "S"}, {"brackOffY", "S"}, {"flag", "S"}, {"leftHookLen", "S"}, {"leftHookExt", "S"}, {"rightHookLen", "S"}, {"rightHookExt", "S"}, {"slope", "S"}, {"endEnt", "S"}}}},
    {{"Lyric",
      {{"rawTextNum", "S"}, {"syll", "S"}, {"horzOff", "S"}, {"vertOff", "S"}, {"wext", "S"}, {"floatingHorzOff", "S"}, {"lyrFlags", "S"}, {"syllStr", kString}, {"syllLen", "S"}, {"font", "S"}, {"size", "S"}, {"efx", "S"}, {"red", "I"}, {"green", "I"}, {"blue", "I"}, {"tracking", "I"}, {"baselineShift", "I"}, {"superscript", "I"}, {"hyphen", "Z"}, {"width", "I"}, {"encoding", kString}}},
     {"LyricEntryInfo", {{"flag", "S"}}}},
    {{"ChordPrefs",
      {{"chordStyle", "S"}, {"useSimpleChordSpelling", "Z"}, {"defChordAlignment", "S"}, {"sharpLift", "S"}, {"flatLift", "S"}, {"naturalLift", "S"}}},
     {"DefaultFontPrefs",
      {{"font", "S"}, {"size", "S"}, {"efx", "S"}}},
     {"GeneralPrefs",
      {{"xpandMins", "S"}, {"noVoice2", "Z"}, {"softEbeats", "Z"}, {"tdialCap", "Z"}, {"captureVelocity", "Z"}, {"captureDurations", "Z"}, {"mexprCap", "Z"}, {"resolution", "S"}, {"fqMode", "S"}, {"notUsed", "S"}, {"fqTemper", "S"}, {"splitKeyNumber", "S"}, {"allowPartialMeasures", "Z"}, {"rebarStopFlags", "S"}, {"rebeamOnRebar", "Z"}, {"unitsOfMeasurement", "S"}, {"undoEnabled", "S"}, {"rebarWhenTimeSigChanged", "Z"}, {"pitchRepresentationType", "S"}, {"pitchRepresentationValue", "S"}, {"showDefaultStaffNames", "Z"}, {"showDefaultGroupNames", "Z"}, {"recalcSystems", "Z"}, {"recalcMeasures", "Z"}, {"recalcRetainFrozenMeasures", "Z"}, {"recalcRespaceMeas", "Z"}, {"recalcAuto", "Z"}, {"useFloatQuantInEntryMover", "Z"}, {"allowRedrawInterrupt", "Z"}, {"redrawActiveWindowOnly", "Z"}, {"dottedRestsAreLegal", "Z"}}},
     {"LayerPrefs",
      {{"restOffset", "S"}, {"flag", "S"}}},
     {"TupletPrefs",
      {{"tupNum", "S"}, {"tupSymDur", "S"}, {"refNum", "S"}, {"refDur", "S"}, {"tuplFlag", "S"}, {"tupOffX", "S"}, {"tupOffY", "S"}, {"brackOffX", "S"}, {"brackOffY", "S"}, {"flag", "S"}, {"leftHookLen", "S"}, {"leftHookExt", "S"}, {"rightHookLen", "S"}, {"rightHookExt", "S"}, {"slope", "S"}, {"endEnt", "S"}}}},
    {{"MusicCharsPrefs",
      {{"symQuartHead", "S"}, {"symHalfHead", "S"}, {"symWholeHead", "S"}, {"symDwholeHead", "S"}, {"symOteRest", "S"}, {"symSxRest", "S"}, {"symTRest", "S"}, {"symSRest", "S"}, {"symERest", "S"}, {"symQRest", "S"}, {"symHRest", "S"}, {"symWRest", "S"}, {"symDwRest", "S"}, {"symDefMeasRest", "S"}, {"symFlgUp", "S"}, {"symFlgDn", "S"}, {"symFlg2Up", "S"}, {"symFlg2Dn", "S"}, {"symFlg16Up", "S"}, {"symFlg16Dn", "S"}, {"symFlgStUp", "S"}, {"symFlgStDn", "S"}, {"symNatural", "S"}, {"symFlat", "S"}, {"symSharp", "S"}, {"symDblFlat", "S"}, {"symDblSharp", "S"}, {"symPNatural", "S"}, {"symPFlat", "S"}, {"symPSharp", "S"}, {"symPDblFlat", "S"}, {"symPDblSharp", "S"}, {"symChordNatural", "S"}, {"symChordFlat", "S"}, {"symChordSharp", "S"}, {"symChordDflat", "S"}, {"symChordDsharp", "S"}, {"symKeysigNatural", "S"}, {"symKeysigFlat", "S"}, {"symKeysigSharp", "S"}, {"symKeysigDblFlat", "S"}, {"symKeysigDblSharp", "S"}, {"symSlashBar", "S"}, {"symQuartSlash", "S"}, {"symHalfSlash", "S"}, {"symWholeSlash", "S"}, {"symDwholeSlash", "S"}, {"symOneBarRepeat", "S"}, {"symTwoBarRepeat", "S"}, {"symDot", "S"}, {"symForRepDot", "S"}, {"symPlusForTimeSig", "S"}, {"defStemLift", "I"}, {"drop8thRest", "S"}, {"drop16thRest", "S"}, {"drop32ndRest", "S"}, {"drop64thRest", "S"}, {"drop128thRest", "S"}, {"flgUpHadj", "S"}, {"flgDnHadj", "S"}, {"flg2UpHadj", "S"}, {"flg2DnHadj", "S"}, {"flg16UpHadj", "S"}, {"flg16DnHadj", "S"}, {"flgStUpHadj", "S"}, {"flgStDnHadj", "S"}, {"flgUpVadj", "S"}, {"flgDnVadj", "S"}, {"flg2UpVadj", "S"}, {"flg2DnVadj", "S"}, {"flg16UpVadj", "S"}, {"flg16DnVadj", "S"}, {"flgStUpVadj", "S"}, {"flgStDnVadj", "S"}, {"uFlagSepar", "S"}, {"uFlagExtra", "S"}, {"quartSlashLift", "S"}, {"quartSlashStemLift", "S"}, {"halfSlashStemLift", "S"}, {"twoMeasNumLift", "S"}, {"straightFlags", "Z"}}}},
    {{"Header",
      {{"type", kString},
       {"copyright", kString},
       {"status", "[B"},
       {"created", NX_CLASS("Header$FileVersionInfo")},
       {"modified", NX_CLASS("Header$FileVersionInfo")},
       {"printed", NX_CLASS("Header$FileVersionInfo")},
       {"title", kString},
       {"composer", kString},
       {"userCopyright", kString},
       {"encoding", kString}}},
     {"Header$FileVersionInfo",
      {{"year", "S"},
       {"month", "S"},
       {"day", "S"},
       {"modifiedBy", kString},
       {"velmarVersion", "I"},
       {"application", kString},
       {"platform", kString},
       {"appVersion", "I"},
       {"fileVersion", "I"}}}},
    {{"ClefDef",
      {{"adjust", "S"}, {"clefChar", "S"}, {"clefYdisp", "S"}, {"baseAdjust", "S"}, {"shapeID", "S"}, {"font", "S"}, {"size", "S"}, {"efx", "S"}, {"flag", "S"}}}},
    {{"EntryMetrics$ERect", {{"top", "I"}, {"left", "I"}, {"right", "I"}, {"bottom", "I"}}},
     {"Attachment",
      {{"tagValue", "I"}, {"id", "I"}, {"flags", "I"}, {"x", "I"}, {"y", "I"}, {"cpx", "I"}, {"cpy", "I"}},
      true},
     {"EntryMetrics$NoteMetrics",
      {{"hval", "I"},
       {"noteStart", "I"},
       {"noteWidth", "S"},
       {"noteID", "S"},
       {"attach", NX_ARRAY("Attachment")},
       {"attachCount", "I"}}},
     {"EntryMetrics",
      {{"layer", "S"},
       {"vdu", "I"},
       {"symDur", "S"},
       {"numNotes", "S"},
       {"entryFlags", "I"},
       {"headRect", NX_CLASS("EntryMetrics$ERect")},
       {"stemRect", NX_CLASS("EntryMetrics$ERect")},
       {"secondsDivider", "S"},
       {"lastDot", "I"},
       {"firstAcci", "I"},
       {"noteReports", NX_ARRAY("EntryMetrics$NoteMetrics")},
       {"attach", NX_ARRAY("Attachment")},
       {"attachCount", "I"},
       {"versionValue", "I"}}},
     {"MeasureMetrics",
      {{"ssys", "S"},
       {"iu", "S"},
       {"slot", "S"},
       {"horzPercent", "I"},
       {"meWidth", "S"},
       {"scaleWidth", "S"},
       {"percent", "I"},
       {"lperc", "I"},
       {"ssysTop", "I"},
       {"fipTop", "I"},
       {"fipBottom", "I"},
       {"fipTopStaffLine", "I"},
       {"mePosAdj", "I"},
       {"frontRepWidth", "S"},
       {"backRepWidth", "S"},
       {"barWidth", "S"},
       {"leftEdge", "I"},
       {"attach", NX_ARRAY("Attachment")},
       {"attachCount", "I"},
       {"top", "I"},
       {"left", "I"},
       {"bottom", "I"},
       {"right", "I"},
       {"topStaffLine", "I"},
       {"versionValue", "I"}}}},
};

// What is kept for one class. Field IDs are held per class because the same name recurs in many of
// them: "flag" is a short in Enclosure and an int in Note, and each has its own ID. The IDs stay
// valid only while the class is loaded, which the global reference behind the type ensures.
struct CachedClassEntry {
    // The same handle that is stored in Cache::references, which is the list used for deletion; it
    // must not be deleted through this copy as well.
    jclass type = nullptr;
    // Holds only the fields listed in the class's own row. Inherited ones are reached through the
    // base name below, so a miss here does not yet mean that the field is unknown.
    std::unordered_map<std::string, jfieldID> fields;
    // Stays null unless the row asks for the constructor, so null here is not a sign of a failed
    // lookup.
    jmethodID constructor = nullptr;
    std::string base;  // where the inherited fields' IDs are kept; empty for none
};

// Everything one caching run gathers, held in a single object so that a release can reset it all
// with one assignment.
struct Cache {
    // Held apart from the map because its users need particular overloads of String's constructor
    // and getBytes, which a lookup by name alone could not tell apart.
    JavaStringClass string;
    // Keyed by the name below the package, except for String, whose key is its full JNI name
    // "java/lang/String". Entries of an unordered_map do not move when others are added, so
    // pointers and references to them hold until the map is cleared.
    std::unordered_map<std::string, CachedClassEntry> classes;
    std::vector<jclass> references;  // every global reference, in lookup order
    // Counts the IDs looked up, not the fields a Java object has. The group of Expression,
    // ShapeExpression and TextExpression adds 16 + 1 + 7 = 24, because the 16 fields of Expression
    // are not looked up again for the two classes that inherit them.
    int32_t fieldCount = 0;
    int32_t methodCount = 0;
};

// The one access path to the shared state, for writers and readers alike.
Cache& TheCache()
{
    // Built on the first call, so it exists however early in the program's start a caller arrives.
    // Its destructor frees the maps but knows nothing of the JVM: the global references go only
    // through ReleaseJavaClasses.
    static Cache cache;
    return cache;
}

// Finds a class, takes ownership of its global reference on behalf of the cache and files it under
// the key. The key and the JNI name are separate because converter classes are filed without their
// package. The returned handle is borrowed from the cache; null means that the class was not found
// and that nothing was added.
jclass Keep(JNIEnv* env, const std::string& key, const std::string& jniName)
{
    jclass type = FindClassGlobalRef(jniName.c_str(), env);
    if (!type)
        return nullptr;
    // Recorded at once, before any member of the class is looked up, so that a run that fails
    // later still leaves this reference where ReleaseJavaClasses will find it.
    TheCache().references.push_back(type);
    // Creates the entry that InitFieldIDs fills in its second pass.
    TheCache().classes[key].type = type;
    return type;
}

// Caches String and the four methods that turn byte arrays into Java strings and back, with and
// without a named encoding. String gets its own function because it lies outside the converter
// package and because its methods take arguments, whereas the tables can ask only for a
// no-argument constructor.
bool CacheStringClass(JNIEnv* env)
{
    // A reference into the shared cache, so the slots below write the IDs straight to where
    // JavaString later reads them.
    JavaStringClass& strings = TheCache().string;
    strings.type = Keep(env, "java/lang/String", "java/lang/String");
    if (!strings.type)
        return false;
    // Each row pairs the place for an ID with the name and signature that select it. Both
    // constructors are named "<init>" and both conversions "getBytes", so only the signature
    // separates the overloads: "([B)V" takes the bytes alone, while "([BLjava/lang/String;)V" also
    // takes the name of an encoding. Constructors carry the return type V in JNI.
    const struct {
        jmethodID* slot;
        const char* name;
        const char* signature;
    } methods[] = {
        {&strings.fromBytes, "<init>", "([B)V"},
        {&strings.fromBytesWithEncoding, "<init>", "([BLjava/lang/String;)V"},
        {&strings.getBytes, "getBytes", "()[B"},
        {&strings.getBytesWithEncoding, "getBytes", "(Ljava/lang/String;)[B"},
    };
    for (const auto& method : methods) {
        *method.slot = env->GetMethodID(strings.type, method.name, method.signature);
        // A failed GetMethodID leaves a Java exception pending, and most JNI functions may not be
        // called in that state, so the loop ends here and does not try the remaining rows. IDs
        // stored before this point stay in place.
        if (!*method.slot)
            return false;
        ++TheCache().methodCount;
    }
    return true;
}

// Finds the group's classes, then each class's members in order.
bool InitFieldIDs(JNIEnv* env, const GroupSpec& group)
{
    // First pass: all classes of the group get their entries before any member is looked up. A
    // missing class therefore stops the group before a single one of its field IDs has been
    // fetched.
    for (const ClassSpec& spec : group) {
        // The package and the name are joined with nothing between them, so kConverterPackage has
        // to end in its own separator. For the row "Tgf", the name passed to FindClass is the
        // package followed directly by Tgf, while the key stays "Tgf".
        if (!Keep(env, spec.name, std::string(kConverterPackage) + spec.name))
            return false;
    }
    for (const ClassSpec& spec : group) {
        // The entry already exists from the first pass, so the subscript finds it and does not
        // create one with a null type. The reference stays good through the loop, as nothing is
        // added to the class map here.
        CachedClassEntry& entry = TheCache().classes[spec.name];
        if (spec.base)
            entry.base = spec.base;
        // Only the fields the row lists are fetched. GetFieldID would also find inherited ones
        // through a subclass, but they are listed once on the base, and CachedField gets to them
        // from there.
        for (const FieldSpec& field : spec.fields) {
            // The descriptor is matched as text against the declaration, so it may name a class
            // that has not been cached yet: TupletInfo, in the first group, has a field of type
            // Tuplet, whose own row comes much later.
            jfieldID id = env->GetFieldID(entry.type, field.name, field.type);
            // One field that differs from its Java declaration in name or type fails the whole
            // caching run, not just its class. The tables and the Java classes must therefore
            // change together. The NoSuchFieldError raised by the JVM is still pending when this
            // returns.
            if (!id)
                return false;
            entry.fields[field.name] = id;
            ++TheCache().fieldCount;
        }
        // The constructor is looked up only for rows that ask for it: PathInst, PathData and
        // Attachment, each of which is also the element type of an array field in these tables.
        if (spec.constructor) {
            // "()V" is the signature of a constructor without arguments. A class that declares
            // only constructors with parameters has none, and the lookup fails.
            entry.constructor = env->GetMethodID(entry.type, "<init>", "()V");
            if (!entry.constructor)
                return false;
            ++TheCache().methodCount;
        }
    }
    return true;
}

// The lookup beneath the CachedClass, CachedField and CachedConstructor functions. Null means that
// no class is filed under that name, which is also the answer for every name before caching has
// run and after a release. Otherwise the pointer is valid until the next release.
const CachedClassEntry* FindEntry(std::string_view name)
{
    const auto& classes = TheCache().classes;
    // The map is keyed by std::string and has no lookup by string_view, so each search builds a
    // temporary string. Code that handles many objects of one class does better to fetch its IDs
    // once before its loop than to ask again for each object.
    auto found = classes.find(std::string(name));
    return found == classes.end() ? nullptr : &found->second;
}

}  // namespace

// Gives a reference to the cached set itself, not a copy, so a caller that holds on to it sees the
// values change when the cache is filled or released. The IDs are usable only after
// CacheJavaClassesAndMethods has returned true.
const JavaStringClass& JavaString()
{
    return TheCache().string;
}

// Takes the name in the slash form of FindClass, such as "java/lang/String", and not as an "L...;"
// descriptor. The reference returned belongs to the caller, who must end it with DeleteGlobalRef;
// it enters the cache only when the call comes through Keep.
jclass FindClassGlobalRef(const char* name, JNIEnv* env)
{
    try {
        // FindClass searches with the class loader of the Java method that is calling into native
        // code. On a thread attached from native code, with no Java caller beneath it, the system
        // loader is used, and that one may not see the converter classes.
        jclass local = env->FindClass(name);
        if (!local)
            return nullptr;
        // FindClass returns a local reference, which dies when the native method returns to Java.
        // Only a global one can be kept between calls, and it also prevents the class from being
        // unloaded, which would invalidate its field and method IDs. NewGlobalRef gives null when
        // memory runs out, and that null is passed on.
        auto global = static_cast<jclass>(env->NewGlobalRef(local));
        // The caching run looks up a long list of classes within one native call. Without this, a
        // local reference for each would pile up until that call returned, while JNI guarantees
        // room for only 16 unless more is requested.
        env->DeleteLocalRef(local);
        return global;
    } catch (...) {
        // Catches C++ exceptions only. A Java exception raised by FindClass is not one of these:
        // it shows up as the null result above and remains pending in the JVM.
        return nullptr;
    }
}

// Fills the cache and returns true only if every class, field and method in the tables was found.
// After false the cache is partly filled, so its contents should not be relied on, but the
// references gathered so far are recorded and ReleaseJavaClasses deletes them. Run it once per
// fill: a second run without a release in between finds everything again, adds a second reference
// for each class and doubles the counts.
bool CacheJavaClassesAndMethods(JNIEnv* env)
{
    try {
        if (!CacheStringClass(env))
            return false;
        if (!InitFieldIDs(env, kCoreClasses))
            return false;
        // Stops at the first group that fails, because the Java exception left by the failed
        // lookup has to be dealt with before further JNI lookups are made.
        for (const GroupSpec& group : kGroups) {
            if (!InitFieldIDs(env, group))
                return false;
        }
        return true;
    } catch (...) {
        // Strings, maps and the reference list can throw when memory runs out. Turning that into
        // false keeps a C++ exception from unwinding through a native method into the JVM.
        return false;
    }
}

// Ends the life of all that the cache handed out: classes, field IDs and constructors that callers
// fetched earlier must not be used after this. A second call finds an empty list and deletes
// nothing.
void ReleaseJavaClasses(JNIEnv* env)
{
    Cache& cache = TheCache();
    // A null env skips the deletion, as global references can be deleted only through the JVM; the
    // cache is emptied all the same. A non-null env must belong to the calling thread, since a
    // JNIEnv is not valid on any other.
    if (env) {
        // Goes through the list rather than the class map, because it holds each reference exactly
        // as often as it was created, with String among them. DeleteGlobalRef is one of the few
        // JNI functions that may be called while a Java exception is pending, so this also works
        // right after a failed caching run.
        for (jclass type : cache.references)
            env->DeleteGlobalRef(type);
    }
    // Comes after the loop because the list of references is itself part of the cache. The
    // assignment also puts the counts back to zero, so the next caching run counts from the start.
    cache = Cache();
}

// The handle is borrowed: callers use it for calls such as NewObject but must not delete it. Null
// means an unknown name, so a misspelled class shows up here and not as a Java exception.
jclass CachedClass(std::string_view name)
{
    const CachedClassEntry* entry = FindEntry(name);
    return entry ? entry->type : nullptr;
}

// Searches the class's own fields, then those of its base. For "ShapeExpression" and "value", the
// first entry holds only "shapedef", so the search moves on to "Expression" and finds the ID
// there. With "shapedef" it ends at the first step. An ID from a base is valid for objects of the
// subclass, since JNI field IDs apply to the declaring class and all that extend it.
jfieldID CachedField(std::string_view className, std::string_view field)
{
    // An inherited field answers with the ID looked up on the class that
    // declares it.
    for (const CachedClassEntry* entry = FindEntry(className); entry;
         entry = entry->base.empty() ? nullptr : FindEntry(entry->base)) {
        // The name is compared exactly, upper and lower case included: BeatChart has "minPos", and
        // "minpos" would not be found.
        auto found = entry->fields.find(std::string(field));
        if (found != entry->fields.end())
            return found->second;
    }
    // Reached when the class is unknown or when neither it nor its base lists the field. Callers
    // must test for null before use, as the JNI field accessors do not accept a null ID.
    return nullptr;
}

// Does not turn to the base as CachedField does, because Java constructors are not inherited.
// "PathInst" gives an ID, while "Shape" gives null although the class is cached, because its row
// does not ask for a constructor.
jmethodID CachedConstructor(std::string_view className)
{
    const CachedClassEntry* entry = FindEntry(className);
    return entry ? entry->constructor : nullptr;
}

// Counts references, with String included, so it is one more than the number of table rows after a
// complete run. After a failed run it shows how far the lookup got.
int32_t CachedClassCount()
{
    return int32_t(TheCache().references.size());
}

// Grows by one for each ID found, so after a complete run it equals the number of field rows in
// the tables. An inherited field counts once, with the class that lists it.
int32_t CachedFieldCount()
{
    return TheCache().fieldCount;
}

// After a complete run this is 7: the four String methods and the constructors of PathInst,
// PathData and Attachment. Setting the constructor flag on another row raises it by one.
int32_t CachedMethodCount()
{
    return TheCache().methodCount;
}

}  // namespace notexio
