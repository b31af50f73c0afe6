package com.brevanti.staviotools;

import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.PrintWriter;
import java.lang.reflect.Field;
import java.nio.charset.StandardCharsets;

// A demonstration writer for the end-to-end test: every entry of layer 1
// of every staff slot of the score and every measure, one line each, with
// its notes, as a plain listing a person can read in an editor:
//   staff <slot> measure <m> entry <i> duration <d> flags <hex> notes <n>: <tcd>/<alteration> ...
// (a note's flag word follows when it is more than "in use":
//   ... noteflags <hex>,<hex>,...)
// then every measure, repeat, ending, staff and staff style record, font,
// measure-number region, instrument, fretboard style and page graphic (with
// its file), each with its fields by name:
//   record <class> <cmper> <inci> <field>=<value> ...
// (a kind's fields include those of its own parent classes below the
// record's base class: a text expression lists its expression fields)
// then the texts (verses, text blocks' and expressions' texts) and the
// details of the entries, by the entry's staff slot, measure and index:
//   text <tag> <number> <text>
//   detail <class> <slot> <measure> <index> <inci> <field>=<value> ...
// (arrays as comma-separated elements without their trailing zeros, an
// enclosure as its six words in angle brackets, texts as the hexadecimal
// digits of their bytes, a null as -).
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
        java.util.List<String> details = new java.util.ArrayList<>();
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
                        StringBuilder flags = new StringBuilder();
                        boolean plain = true;
                        for (short n = 0; n < entry.numNotes; ++n) {
                            Note note = new Note();
                            if (!Pdk.getNote(note, entry.exentry, n))
                                return false;
                            line.append(' ').append(note.tcd).append('/').append(note.alteration);
                            flags.append(n > 0 ? "," : "").append(Integer.toHexString(note.flag));
                            plain &= note.flag == IN_USE;
                        }
                        if (!plain)
                            line.append(" noteflags ").append(flags);
                        out.println(line);
                        if (!listDetails(details, entry.entnum, slot + " " + m + " " + i))
                            return false;
                    }
                    Pdk.freeTgf(tgf);
                }
            }
            if (!listRecords(out) || !listTexts(out))
                return false;
            for (String line : details)
                out.println(line);
            if (!listRecordDetails(out))
                return false;
            return !out.checkError();
        } catch (IOException e) {
            return false;
        }
    }

    static final int IN_USE = 0x80000000;

    // The entry details the listing carries, with their tags.
    static final String[][] DETAIL_KINDS = {
        {"Tuplet", "45035450"}, {"Lyric", "53647645"}, {"ArticulationDetail", "6564494D"},
        {"SmartShapeEntMark", "65644578"},
    };
    // The texts it carries: the verses, the texts of text blocks and those
    // of expressions.
    static final int VERSE_TEXTS = 0x74787665;
    static final int[] TEXT_KINDS = {VERSE_TEXTS, 0x7478626C, 0x74787870};

    static EntryDetail newDetail(String kind) throws ReflectiveOperationException {
        EntryDetail detail = (EntryDetail) Class.forName("com.brevanti.staviotools." + kind).getDeclaredConstructor().newInstance();
        for (String[] row : DETAIL_KINDS) {
            if (row[0].equals(kind))
                detail.tagValue = (int) Long.parseLong(row[1], 16);
        }
        detail.versionValue = 0x10000000;
        return detail;
    }

    private static boolean listDetails(java.util.List<String> lines, int entry, String where) {
        try {
            for (String[] kind : DETAIL_KINDS) {
                for (short inci = 0; inci < 100; ++inci) {
                    EntryDetail detail = newDetail(kind[0]);
                    if (!Pdk.loadEntryDetail(detail, entry, inci, 0))
                        break;
                    StringBuilder line = new StringBuilder("detail " + kind[0] + " " + where + " " + inci);
                    for (Field field : detail.getClass().getDeclaredFields())
                        line.append(' ').append(field.getName()).append('=').append(encode(field.get(detail)));
                    lines.add(line.toString());
                }
            }
            return true;
        } catch (ReflectiveOperationException e) {
            return false;
        }
    }

    private static boolean listTexts(PrintWriter out) {
        for (int kind : TEXT_KINDS) {
            short number = 0;
            for (int guard = 0; guard < 1000; ++guard) {
                RawText text = new RawText();
                text.tagValue = kind;
                if (!Pdk.loadRawText(text, number, 1) || text.rawTextNumber == number)
                    break;
                number = text.rawTextNumber;
                out.println("text " + Integer.toHexString(kind) + " " + number + " " + encode(text.text));
            }
        }
        return true;
    }

    // The record kinds the listing carries, in order, with their tags.
    static final String[][] KINDS = {
        {"MeasureSpec", "534F4D53"}, {"BackwardRepeat", "4F024252"}, {"EndingRepeat", "534F4553"},
        {"StaffSpec", "534F4953"}, {"StaffStyle", "4F085359"}, {"StaffStyleAssign", "4F025379"},
        {"SmartShape", "4F085378"}, {"SmartShapeMeasMark", "6F744D78"},
        {"FontInfo", "6F6E464E"}, {"MeasNumberRegion", "534F4D4E"}, {"InstDefinition", "6F744F43"},
        {"FretStyle", "4F0D6674"}, {"OtherGraphic", "4F037067"},
        {"TextBlock", "534F5458"}, {"TextExpression", "534F4454"}, {"ScoreExpression", "534F4459"},
        {"TextRepeatStyle", "534F5253"}, {"TextRepeat", "534F5255"},
    };

    // The detail kinds the listing carries, in order, with their tags; each
    // chord symbol is followed by the fretboard diagram kept under its staff
    // and measure, when there is one.
    static final String[][] RECORD_DETAIL_KINDS = {
        {"MeasureText", "64746D74"}, {"MidiExpression", "64744D45"}, {"Chord2010", "53444368"},
        {"Fretboard", "64746662"},
    };

    static Detail newRecordDetail(String kind) throws ReflectiveOperationException {
        Detail record = (Detail) Class.forName("com.brevanti.staviotools." + kind).getDeclaredConstructor().newInstance();
        for (String[] row : RECORD_DETAIL_KINDS) {
            if (row[0].equals(kind))
                record.tagValue = (int) Long.parseLong(row[1], 16);
        }
        record.versionValue = 0x10000000;
        return record;
    }

    static String detailLine(Detail record) throws IllegalAccessException {
        StringBuilder line = new StringBuilder("recorddetail " + record.getClass().getSimpleName() + " " + record.cmper1 + " "
                                               + record.cmper2 + " " + record.inci);
        for (Field field : record.getClass().getDeclaredFields())
            line.append(' ').append(field.getName()).append('=').append(encode(field.get(record)));
        return line.toString();
    }

    private static boolean listRecordDetails(PrintWriter out) {
        try {
            for (String[] kind : RECORD_DETAIL_KINDS) {
                if (kind[0].equals("Fretboard"))
                    continue;
                short cmper1 = 0;
                short cmper2 = 0;
                short inci = 0;
                for (int guard = 0; guard < 10000; ++guard) {
                    Detail record = newRecordDetail(kind[0]);
                    if (!Pdk.loadDetail(record, cmper1, cmper2, inci, 1))
                        break;
                    cmper1 = record.cmper1;
                    cmper2 = record.cmper2;
                    inci = record.inci;
                    out.println(detailLine(record));
                    if (record instanceof Chord2010) {
                        Detail board = newRecordDetail("Fretboard");
                        if (Pdk.loadDetail(board, cmper1, cmper2, (short) 0, 0))
                            out.println(detailLine(board));
                    }
                }
            }
            return true;
        } catch (ReflectiveOperationException e) {
            return false;
        }
    }

    static Other newRecord(String kind) throws ReflectiveOperationException {
        Other record = (Other) Class.forName("com.brevanti.staviotools." + kind).getDeclaredConstructor().newInstance();
        for (String[] row : KINDS) {
            if (row[0].equals(kind))
                record.tagValue = (int) Long.parseLong(row[1], 16);
        }
        record.versionValue = 0x10000000;
        if (record instanceof EndingRepeat)
            ((EndingRepeat) record).multiTotalPasses = new short[256];
        if (record instanceof TextRepeatStyle)
            ((TextRepeatStyle) record).multiTotalPasses = new short[256];
        makeParts(record);
        return record;
    }

    // A field holding an object of the converter's own classes (a smart
    // shape's end points and adjustments) is listed and read field by
    // field under its dotted path.
    static boolean isPart(Field field) {
        return field.getType().getName().startsWith("com.brevanti.staviotools.");
    }

    // The fields of a record's class and of its parents below the record's
    // base class, the parents' first.
    static java.util.List<Field> fieldsOf(Class<?> kind) {
        java.util.List<Field> fields = new java.util.ArrayList<>();
        for (Class<?> c = kind; c != null && c != Other.class && c != Object.class; c = c.getSuperclass())
            fields.addAll(0, java.util.Arrays.asList(c.getDeclaredFields()));
        return fields;
    }

    static Field fieldNamed(Class<?> kind, String name) throws NoSuchFieldException {
        for (Field field : fieldsOf(kind)) {
            if (field.getName().equals(name))
                return field;
        }
        throw new NoSuchFieldException(name);
    }

    static void makeParts(Object holder) throws ReflectiveOperationException {
        for (Field field : fieldsOf(holder.getClass())) {
            if (!isPart(field))
                continue;
            Object part = field.getType().getDeclaredConstructor().newInstance();
            field.set(holder, part);
            makeParts(part);
        }
    }

    static void appendFields(StringBuilder line, Object holder, String prefix) throws ReflectiveOperationException {
        for (Field field : fieldsOf(holder.getClass())) {
            if (isPart(field))
                appendFields(line, field.get(holder), prefix + field.getName() + ".");
            else
                line.append(' ').append(prefix).append(field.getName()).append('=').append(encode(field.get(holder)));
        }
    }

    static String encode(Object value) {
        if (value == null)
            return "-";
        if (value instanceof short[]) {
            short[] elements = (short[]) value;
            int used = elements.length;
            while (used > 0 && elements[used - 1] == 0)
                --used;
            StringBuilder text = new StringBuilder("[");
            for (int i = 0; i < used; ++i)
                text.append(i > 0 ? "," : "").append(elements[i]);
            return text.append(']').toString();
        }
        if (value instanceof Enclosure) {
            Enclosure e = (Enclosure) value;
            return "<" + e.xAdd + "," + e.yAdd + "," + e.xMargin + "," + e.yMargin + "," + e.lineWidth + "," + e.flag + ">";
        }
        if (value instanceof String) {
            StringBuilder text = new StringBuilder("x");
            for (byte b : ((String) value).getBytes(StandardCharsets.UTF_8))
                text.append(String.format("%02x", b));
            return text.toString();
        }
        return value.toString();
    }

    private static boolean listRecords(PrintWriter out) {
        try {
            for (String[] kind : KINDS) {
                short cmper = 0;
                short inci = 0;
                for (int guard = 0; guard < 10000; ++guard) {
                    Other record = newRecord(kind[0]);
                    if (!Pdk.loadOther(record, cmper, inci, 1))
                        break;
                    cmper = record.cmper;
                    inci = record.inci;
                    if (record instanceof OtherGraphic && !Pdk.getOtherGraphicPath(record))
                        return false;
                    StringBuilder line = new StringBuilder("record " + kind[0] + " " + cmper + " " + inci);
                    appendFields(line, record, "");
                    out.println(line);
                }
            }
            return true;
        } catch (ReflectiveOperationException e) {
            return false;
        }
    }
}
