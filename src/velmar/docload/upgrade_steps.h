// The named conversion steps of the document upgrade, in the order the
// upgrade runs them. Each works on the current document and part, reports
// nothing and treats a missing record as absent; each, once written, first
// advances the upgrade progress by one.
//
// A step whose conversion is not written yet does nothing: the upgrade
// already calls each one at its place in the order, so that a step only
// needs its body when its conversion is written.
#pragma once

#include <cstdint>

class DocumentFileHeader;
struct EREGION;

// The detail tag that steps use as scratch space while they rewrite records.
constexpr uint16_t kUpgradeScratchDetailTag = 1002;

// Old tie and note-spacing option values, taken out of their option records
// by one step and applied by two later ones; zeroed on construction.
struct OldOptionHolder {
    int16_t values[16] = {};
    uint16_t flags = 0;
};

void MoveDetailTagsPre30(uint32_t fileVersion);
void UpgradeFontNameRecords();
void EnsureRecord128();
void UpgradeShapeRecordsPre30();
void UpgradeShapeRefDetails();
void UpgradeShapeExprDefsPre30();
void UpgradeOldMeasureExpressions();
void UpgradeNoteIdDetailsPre30();
void UpgradeEntryFlagsPre30();
void UpgradeFrameOptionsPre30();
void UpgradeInstPlayRecordsPre30();
void UpgradeRecord239Pre30();
void ClearDetail1077Word4();
void UpgradeArticDefsPre30();
void UpgradeCompositeTimeSigs(uint32_t fileVersion);
void UpgradeBeatChartsPre30();
void UpgradeOssiaHeadersPre30();
void UpgradeFrameScalePre30();
void UpgradeStaffRecordsPre30a();
void UpgradeClefListsPre30();
void UpgradeDocumentOptionsEarly(uint32_t fileVersion, uint32_t savedDataVersion);
void UpgradeRecord253Pre30();
void UpgradeTextExprDefsPre30();
void UpgradeCaretSpacingPre30();
void UpgradeNoteExprAssignsPre30();
void UpgradeMeasExprAssignFlagsPre30();
void UpgradePageTextRecordsPre30();
void UpgradePlaybackOptionsPre30();
void UpgradeOptionArrays193(uint32_t fileVersion);
void UpgradeRecord160Pre30b();
void DeleteRecords267();
void UpgradeMeasNumbRegionsPre30();
void UpgradeTextRepeatEnclosuresPre30();
void MoveSpecialIULists();
void LoadAllShapes();
void SplitRepeatRecordsPre30();
void ClearDetail1066Word4();
void UpgradeDetail1079Flags();
void DeleteRecords249();
void UpgradeTimeSigAbbrev();
void ConvertExpressionSpansToSmartShapes();
void SetDefaultFont17();
void UpgradeArticDefsPre33();
void UpgradeEntryNoteCounts();
void RepackCompositeTimeSigs();
void RepackIULists();
void DeleteFlaggedMeasExprAssigns();
void UpgradeTupletsPre33();
void UpgradeOssiaStaves();
void UpgradeStaffRecordsPre35();
void UpgradeFrameOptionFlags();
void UpgradeOption54Widths();
void NameUnnamedStaffLists();
void UpgradeTextAndPageRecords();
void ConvertPageHeaderTexts();
void UpgradeStaffGroupsPre36();
void ConvertStaffNamesToTextBlocks();
void ResolveMeasureNumberRegionOverlaps();
void UpgradeChannelPatchTable();
void UpgradeMeasExprAssignFlags();
void UpgradeMeasureNumberPositions();
void UpgradePageSpecs();
void ConvertOldTextBlocks();
void UpgradeChordWords();
void UpgradeGroupFlags();
void UpgradePageTextAssigns();
void ConvertSystemStaffSizes();
void AddFontCommandsToBlockTexts();
void ConvertNamePositions();
void UpgradeGroupNameFlags();
void UnshareTextBlocks();
void ConvertMetatools();
void UpgradeOptionRecords42To49();
void UpgradeStaffSystemSpecs();
void UpgradeTieAlterations();
void CollectOldOptionWords(OldOptionHolder& holder);
void FixSymbolFontDefaults();
void UpgradeFrameHolders98();
// Older files get the program's lyric alignment table with its situation
// rows off.
void RebuildLyricAlignTable();
// With the document options loaded: the default custom lines of glissandi
// and tablature slides (lines 1 and 2) when line 1 is missing, and a line
// for the custom-line shapes when the options name none.
void CreateDefaultGlissandoAndSlideLines();
void CreateDefaultCustomLineStyle();
void AddFontCommandsToLyrics();
void AddFontCommandsToTexts(uint16_t textTag, int32_t defaultFontEntry);
void UpgradeBeamAlterations();
void ConvertOldStaffLists();
void UpgradeMeasureSpecs();
void UpgradeIndependentSignatures();
void ConvertNotationStylesToStaffStyles();
void ClearSmartShapeExtraWords();
void UpgradeRepeatRecords();
void UnshareFrames();
void UpgradeTabGroupStaves();
void CreateClefMetatools();
void UpgradeFretboards();
void ConvertClefDefinitions();
void SplitNoteAlterations();
void UpgradePageMarginOptions();
void UpgradePageFormatRecord();
void UpgradeFontTable92();
void ConvertSystemPositions();
void UpgradeMultimeasureRests();
void ConvertMeasureTextPositions();
void MarkTextExpressionDescriptions();
void MoveOption73Word();
void SetLayerPrefFlags();
void ResaveStaffRecordsAndStyles();
void SetOption65And67Defaults();
void UpgradeEntryFlags(bool fromLaterLayout);
void ScaleBeamAlterationWidths();
void UpgradeChordSuffixCharacters(int32_t platformCode);
void SetSystemScaling();
void SetOptionsSmartShapeFlag();
void DeleteEmptyMeasExprAssigns();
void RemapToolSetIds();
void ExpandChordRecords1047();
void ClearLayerPrefFlag();
void AddOption55Incident2();
void SetOption67Incident1();
void AddOption67Incident1();
void ReloadFretInstruments();
void UpgradeStaffRecordsAndTabNotes();
void ExtendClefDefinitions();
void ExtendOption40();
void FixSharedClefListsOnUpgrade();
void SetTextBlockTags();
void ConvertTextExpressions();
void UpgradeMeasSpecRepeatFlags();
void UpgradeFrameHoldersToCurrent();
void SetTextExprDefPlacementDefaults();
void SetLyricAutoAdjustOptions();
void UpgradeShapeExprDefsPre2K4();
void SetExpressionBaselineDefaults();
void ClearSmartShapeTailBytes();
void SetSmartShapeStyleOption112();
void UpgradeLyricPlacementOptions();
void SplitMixedNoteExprDefs();
void SetOption69Entries7And8();
void ClearExprDefWord16();
void CreateInterpretationOptions();
void MoveTextRepeatDefPositions();
void ExtendOption108();
void ClearObsoleteEntryFlags();
void UpgradeRepeatFlagLayouts();
void UpgradeTextRepeatAssignsTwoIncidents();
void ResetTupletWord4();
void UpgradeStaffPlaySpecs();
void UpgradeInstPlayChannels();
void ReadPlaybackOptions();
void RecomputeRecord162UseFlags();
void SetStaffRecord233Flags();
void RestyleAllTexts();
void ClearChannelPatchFlag();
void ConvertTextBlockTags();
void CreateScratchStaff();
void ConvertSmartShapeLyricTags();
void SetSpecialIUListDistances();
void CleanSmartShapeLyricLinks();
void UpgradeArticAssigns();
void ClearPageSpecFlagBit0();
void UpgradePageOssiaAssigns();
void ResetSeparatePlacements();
void MoveStaffBaselines();
void ClearMeasNumbRegionFlag0x10();
void CreateScrollViewSettings();
void ResetNoteDetail1037();
void EnsureScorePartDefinition();
void CopyScoreOptionsToParts();
void UpgradeKeyFormatRecords();
void ClearOption97Word4();
void SwapPluginStateBlobs(int32_t platformCode);
void ClearStrayNoteFlag();
void UpgradeStaffHideFlags();
void CopyHeaderTextsToFileInfo(const DocumentFileHeader* header);
void UpgradeMeasExprAssignLayout();
void SetEntrySmartShapeFlags();
void CheckOldChordStaves();
void ExpandStaffListMeasExprAssigns();
void ConvertNoteExpressions();
void UpgradeExprDefCategories();
void ResetPracticeSettingsAndParts();
void SetStaffNotationFlag0x100();
void CopyNotationFlagBit8To15();
void ClearHeaderFlags3And4();
void ConvertEntryChords();
void UpgradeFretboardOffsets();
void ConvertPluginPresetBlobs();
void UpgradeStaffRecordsToCurrent();
void RemapPercussionNotes();
void UpgradeMeasNumbRegions2010();
void CopyMeasNumbRegionShowBits();
void UpgradeOptimizedSystems();
void MoveLyricAssigns();
void UpdateSmartShapeLyricTags();
void ConvertSystemGroups();
void UpgradeStaffLegacyFlags();
void ConvertOldEntryMarks();
void SortAllIULists();
void ClearNoteExpressionRemnants();
void SetMeasureChordFlags();
void UpgradeMeasExprPositionsPre30();
void ReflowAllFrames(const EREGION& region);
void RunFontEncodingCheck();
