package com.brevanti.staviotools;

import java.io.BufferedReader;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

// The demonstration reader for the end-to-end test: the listing the demo
// writer writes, its entries put into layer 1 of each staff slot and
// measure of the current document, which has the staves and measures.
public class StavioFromXml {
    public boolean mismatchWarned;
    public boolean openCompressed;
    private int hwnd;

    public StavioFromXml() {}

    public void setHwnd(int hwnd) {
        this.hwnd = hwnd;
    }

    public boolean read(String path) {
        Map<String, List<String[]>> frames = new LinkedHashMap<>();
        try (BufferedReader in = new BufferedReader(new InputStreamReader(new FileInputStream(path), StandardCharsets.US_ASCII))) {
            String line = in.readLine();
            if (line == null || !line.startsWith("listing "))
                return false;
            while ((line = in.readLine()) != null) {
                String[] words = line.split(" ");
                frames.computeIfAbsent(words[1] + " " + words[3], k -> new ArrayList<>()).add(words);
            }
        } catch (IOException e) {
            return false;
        }
        for (Map.Entry<String, List<String[]>> frame : frames.entrySet()) {
            String[] key = frame.getKey().split(" ");
            Tgf tgf = new Tgf();
            tgf.versionValue = 0x10000000;
            tgf.ptr = Pdk.loadTgf(tgf, (short) 0, Short.parseShort(key[0]), Short.parseShort(key[1]), (short) 0, false);
            if (tgf.ptr == 0)
                return false;
            List<String[]> entries = frame.getValue();
            if (!Pdk.insertExentry(tgf, tgf.numEntries, (short) entries.size()))
                return false;
            for (short i = 0; i < entries.size(); ++i) {
                String[] words = entries.get(i);
                Entry entry = new Entry();
                if (!Pdk.getEntry(entry, tgf, i))
                    return false;
                entry.dura = Short.parseShort(words[7]);
                entry.ef = Integer.parseUnsignedInt(words[9], 16);
                entry.numNotes = Short.parseShort(words[11].replace(":", ""));
                if (!Pdk.setEntry(entry))
                    return false;
                for (short n = 0; n < entry.numNotes; ++n) {
                    String[] pitch = words[12 + n].split("/");
                    Note note = new Note();
                    note.tcd = Short.parseShort(pitch[0]);
                    note.alteration = Short.parseShort(pitch[1]);
                    note.noteID = (short) (n + 1);
                    note.flag = 0x80000000;
                    if (!Pdk.setNote(note, entry.exentry, n))
                        return false;
                }
            }
            boolean saved = Pdk.saveTgf(tgf);
            Pdk.freeTgf(tgf);
            if (!saved)
                return false;
        }
        return true;
    }
}
