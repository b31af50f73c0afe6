package com.brevanti.staviotools;

import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;

// A demonstration writer for the end-to-end test: every entry of layer 1
// of every staff slot of the score and every measure, one line each, with
// its notes, as a plain listing a person can read in an editor:
//   staff <slot> measure <m> entry <i> duration <d> flags <hex> notes <n>: <tcd>/<alteration> ...
public class StavioToXml {
    public boolean numberingWarned;
    public boolean saveToVersion10;
    public boolean saveToVersion11;
    public boolean saveCompressed;
    private int hwnd;

    public StavioToXml() {}

    public void setHwnd(int hwnd) {
        this.hwnd = hwnd;
    }

    public boolean write(String path) {
        short measures = Pdk.countItems((short) 1);
        short slots = Pdk.countItems((short) 2);
        if (measures <= 0 || slots <= 0)
            return false;
        try (PrintWriter out = new PrintWriter(new OutputStreamWriter(new FileOutputStream(path), StandardCharsets.US_ASCII))) {
            out.println("listing measures " + measures + " staves " + slots);
            for (short slot = 1; slot <= slots; ++slot) {
                for (short m = 1; m <= measures; ++m) {
                    Tgf tgf = new Tgf();
                    tgf.versionValue = 0x10000000;
                    tgf.ptr = Pdk.loadTgf(tgf, (short) 0, slot, m, (short) 0, false);
                    if (tgf.ptr == 0)
                        return false;
                    for (short i = 0; i < tgf.numEntries; ++i) {
                        Entry entry = new Entry();
                        if (!Pdk.getEntry(entry, tgf, i))
                            return false;
                        StringBuilder line = new StringBuilder();
                        line.append("staff ").append(slot).append(" measure ").append(m).append(" entry ").append(i)
                            .append(" duration ").append(entry.dura)
                            .append(" flags ").append(Integer.toHexString(entry.ef))
                            .append(" notes ").append(entry.numNotes).append(':');
                        for (short n = 0; n < entry.numNotes; ++n) {
                            Note note = new Note();
                            if (!Pdk.getNote(note, entry.exentry, n))
                                return false;
                            line.append(' ').append(note.tcd).append('/').append(note.alteration);
                        }
                        out.println(line);
                    }
                    Pdk.freeTgf(tgf);
                }
            }
            return !out.checkError();
        } catch (IOException e) {
            return false;
        }
    }
}
