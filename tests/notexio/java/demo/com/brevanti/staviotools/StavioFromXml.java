package com.brevanti.staviotools;

import java.io.BufferedReader;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.lang.reflect.Field;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

// The demonstration reader for the end-to-end test: the listing the demo
// writer writes, its entries put into layer 1 of each staff slot and
// measure of the current document, which has the staves and measures; then
// its records, each saved over the document's own or made when it has none.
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
        List<String> records = new ArrayList<>();
        List<String> texts = new ArrayList<>();
        List<String> details = new ArrayList<>();
        try (BufferedReader in = new BufferedReader(new InputStreamReader(new FileInputStream(path), StandardCharsets.US_ASCII))) {
            String line = in.readLine();
            if (line == null || !line.startsWith("listing "))
                return false;
            while ((line = in.readLine()) != null) {
                if (line.startsWith("record ") || line.startsWith("recorddetail ")) {
                    records.add(line);
                    continue;
                }
                if (line.startsWith("text ")) {
                    texts.add(line);
                    continue;
                }
                if (line.startsWith("detail ")) {
                    details.add(line);
                    continue;
                }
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
                String[] noteFlags = null;
                if (words.length > 13 + entry.numNotes && words[12 + entry.numNotes].equals("noteflags"))
                    noteFlags = words[13 + entry.numNotes].split(",");
                for (short n = 0; n < entry.numNotes; ++n) {
                    String[] pitch = words[12 + n].split("/");
                    Note note = new Note();
                    note.tcd = Short.parseShort(pitch[0]);
                    note.alteration = Short.parseShort(pitch[1]);
                    note.noteID = (short) (n + 1);
                    note.flag = noteFlags != null ? Integer.parseUnsignedInt(noteFlags[n], 16) : StavioToXml.IN_USE;
                    if (!Pdk.setNote(note, entry.exentry, n))
                        return false;
                }
            }
            boolean saved = Pdk.saveTgf(tgf);
            Pdk.freeTgf(tgf);
            if (!saved)
                return false;
        }
        for (String line : records) {
            if (!(line.startsWith("recorddetail ") ? readRecordDetail(line.split(" ")) : readRecord(line.split(" "))))
                return false;
        }
        for (String line : texts) {
            String[] words = line.split(" ");
            RawText text = new RawText();
            text.tagValue = (int) Long.parseLong(words[1], 16);
            text.rawTextNumber = Short.parseShort(words[2]);
            text.text = (String) decode(String.class, words[3]);
            if (!Pdk.saveRawText(text) && !Pdk.createRawText(text, text.rawTextNumber))
                return false;
        }
        for (String line : details) {
            if (!readDetail(line.split(" ")))
                return false;
        }
        return true;
    }

    // The entry number the entry at the slot, measure and index has now.
    private static int entryNumberAt(short slot, short measure, short index) {
        Tgf tgf = new Tgf();
        tgf.versionValue = 0x10000000;
        tgf.ptr = Pdk.loadTgf(tgf, (short) 0, slot, measure, (short) 0, false);
        if (tgf.ptr == 0)
            return 0;
        Entry entry = new Entry();
        int number = Pdk.getEntry(entry, tgf, index) ? entry.entnum : 0;
        Pdk.freeTgf(tgf);
        return number;
    }

    private static boolean readDetail(String[] words) {
        try {
            EntryDetail detail = StavioToXml.newDetail(words[1]);
            int entry = entryNumberAt(Short.parseShort(words[2]), Short.parseShort(words[3]), Short.parseShort(words[4]));
            short inci = Short.parseShort(words[5]);
            if (entry == 0)
                return false;
            for (int i = 6; i < words.length; ++i) {
                int equals = words[i].indexOf('=');
                Field field = detail.getClass().getDeclaredField(words[i].substring(0, equals));
                field.set(detail, decode(field.getType(), words[i].substring(equals + 1)));
            }
            detail.entryNumber = entry;
            detail.inci = inci;
            if (Pdk.saveEntryDetail(detail))
                return true;
            return Pdk.createEntryDetail(detail, entry, inci);
        } catch (ReflectiveOperationException | RuntimeException e) {
            return false;
        }
    }

    private static Object decode(Class<?> type, String text) {
        if (text.equals("-"))
            return null;
        if (type == short.class)
            return Short.parseShort(text);
        if (type == int.class)
            return Integer.parseInt(text);
        if (type == boolean.class)
            return Boolean.parseBoolean(text);
        if (type == String.class) {
            byte[] bytes = new byte[(text.length() - 1) / 2];
            for (int i = 0; i < bytes.length; ++i)
                bytes[i] = (byte) Integer.parseInt(text.substring(1 + 2 * i, 3 + 2 * i), 16);
            return new String(bytes, StandardCharsets.UTF_8);
        }
        return null;
    }

    // A detail record of the listing: saved over the document's own, else
    // made; chord symbols are always made anew, with the host's own incident.
    private static boolean readRecordDetail(String[] words) {
        try {
            Detail record = StavioToXml.newRecordDetail(words[1]);
            short cmper1 = Short.parseShort(words[2]);
            short cmper2 = Short.parseShort(words[3]);
            short inci = Short.parseShort(words[4]);
            for (int i = 5; i < words.length; ++i) {
                int equals = words[i].indexOf('=');
                Field field = record.getClass().getDeclaredField(words[i].substring(0, equals));
                String value = words[i].substring(equals + 1);
                if (field.getType() == short[].class) {
                    String inner = value.substring(1, value.length() - 1);
                    String[] items = inner.isEmpty() ? new String[0] : inner.split(",");
                    short[] elements = new short[Math.max(items.length, 8)];
                    for (int n = 0; n < items.length; ++n)
                        elements[n] = Short.parseShort(items[n]);
                    field.set(record, elements);
                } else {
                    field.set(record, decode(field.getType(), value));
                }
            }
            record.cmper1 = cmper1;
            record.cmper2 = cmper2;
            record.inci = inci;
            if (record instanceof Chord2010)
                return Pdk.createDetail(record, cmper1, cmper2, (short) -1);
            return Pdk.saveDetail(record) || Pdk.createDetail(record, cmper1, cmper2, inci);
        } catch (ReflectiveOperationException | RuntimeException e) {
            return false;
        }
    }

    private static boolean readRecord(String[] words) {
        try {
            Other record = StavioToXml.newRecord(words[1]);
            short cmper = Short.parseShort(words[2]);
            short inci = Short.parseShort(words[3]);
            for (int i = 4; i < words.length; ++i) {
                int equals = words[i].indexOf('=');
                String[] path = words[i].substring(0, equals).split("\\.");
                Object holder = record;
                for (int p = 0; p + 1 < path.length; ++p)
                    holder = StavioToXml.fieldNamed(holder.getClass(), path[p]).get(holder);
                Field field = StavioToXml.fieldNamed(holder.getClass(), path[path.length - 1]);
                String value = words[i].substring(equals + 1);
                if (field.getType() == short[].class) {
                    short[] elements = (short[]) field.get(holder);
                    if (elements == null) {
                        elements = new short[8];
                        field.set(holder, elements);
                    }
                    String inner = value.substring(1, value.length() - 1);
                    String[] items = inner.isEmpty() ? new String[0] : inner.split(",");
                    for (int n = 0; n < items.length; ++n)
                        elements[n] = Short.parseShort(items[n]);
                } else if (field.getType() == Enclosure.class) {
                    String[] items = value.substring(1, value.length() - 1).split(",");
                    Enclosure e = (Enclosure) field.get(record);
                    e.xAdd = Short.parseShort(items[0]);
                    e.yAdd = Short.parseShort(items[1]);
                    e.xMargin = Short.parseShort(items[2]);
                    e.yMargin = Short.parseShort(items[3]);
                    e.lineWidth = Short.parseShort(items[4]);
                    e.flag = Short.parseShort(items[5]);
                } else {
                    field.set(holder, decode(field.getType(), value));
                }
            }
            record.cmper = cmper;
            record.inci = inci;
            // A page graphic is placed anew from its file, then given its
            // placement.
            if (record instanceof OtherGraphic)
                return Pdk.createOther(record, cmper, inci) && Pdk.saveOther(record);
            if (Pdk.saveOther(record))
                return true;
            // A kind the host fills itself when made takes its fields by a
            // save after the create.
            if (!Pdk.createOther(record, cmper, inci))
                return false;
            return Pdk.saveOther(record);
        } catch (ReflectiveOperationException | RuntimeException e) {
            return false;
        }
    }
}
