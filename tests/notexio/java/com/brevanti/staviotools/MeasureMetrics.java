package com.brevanti.staviotools;

// The page geometry of one staff's measure.
class MeasureMetrics {
    short ssys;
    short iu;
    short slot;
    int horzPercent;
    short meWidth;
    short scaleWidth;
    int percent;
    int lperc;
    int ssysTop;
    int fipTop;
    int fipBottom;
    int fipTopStaffLine;
    int mePosAdj;
    short frontRepWidth;
    short backRepWidth;
    short barWidth;
    int leftEdge;
    Attachment[] attach;
    int attachCount;
    int top;
    int left;
    int bottom;
    int right;
    int topStaffLine;
    int versionValue;
}
