// Reads Word 97-2003 files with Apache POI's HWPF for the interop tests.
//
//   java -cp <poi jars> PoiProbe.java [--password=PASSWORD] FILE...
//
// With --password, every file is opened as an encrypted file with that password (Biff8EncryptionKey).
//
// For each file, in order, prints a "file" line and then tab-separated records (backslash, TAB, CR and LF
// in values escaped as \\, \t, \r, \n):
//   error <message>                     HWPFDocument or WordExtractor failed; nothing else follows
//   text <WordExtractor.getText()>
//   counts <sections> <paragraphs> <runs>
//   notes <footnote format> <endnote format> of the first section, then those of the document properties
//   para <index> <text> <justification>
//   run <paragraph> <bold 0|1> <italic 0|1> <half points> <font> <text>
//   list <index> <in list 0|1> <ilfo> <ilvl> <list found 0|1> <number text of the level, %1 for a
//        level placeholder> <start at>          after each para line
//   color <paragraph> <ico> <ico24>     after each run line
//   cell <table> <row> <cell> <text>    each cell of each outer table (TableIterator), in order
//   story <header|footnote|endnote|comment> <text of that story's range>
//   storypara <footnote|endnote|comment> <text>   each paragraph of those ranges, in order
//   field <main|header|footnote|endnote|comment> <field type>
//   bookmark <name> <start> <end>
//   property <title|subject|author|keywords|comments|created|pages|company|manager> <value>
//                                       from the summary and document-summary sets; dates as UTC instants
//   custom <name> <Java class of the value> <value>   each user-defined property
//   picture <mime type> <dxaGoal> <dyaGoal> <mx> <my> <content in hex>   each picture of the text
//                                       (PicturesTable.getAllPictures), metafiles inflated
//   style <index> <name> <fHidden 0|1> <fSemiHidden 0|1>   each style of the style sheet, with the flags of
//                                       its StdfBase as HWPF parsed them
import java.io.FileInputStream;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.Date;
import java.util.Map;

import org.apache.poi.hssf.record.crypto.Biff8EncryptionKey;
import org.apache.poi.hwpf.HWPFDocument;
import org.apache.poi.hwpf.extractor.WordExtractor;
import org.apache.poi.hwpf.usermodel.Bookmark;
import org.apache.poi.hwpf.usermodel.Bookmarks;
import org.apache.poi.hwpf.usermodel.CharacterRun;
import org.apache.poi.hwpf.usermodel.Field;
import org.apache.poi.hwpf.model.FieldsDocumentPart;
import org.apache.poi.hwpf.model.StyleDescription;
import org.apache.poi.hwpf.model.StyleSheet;
import org.apache.poi.hwpf.model.types.StdfBaseAbstractType;
import org.apache.poi.hwpf.usermodel.HWPFList;
import org.apache.poi.hwpf.usermodel.Paragraph;
import org.apache.poi.hwpf.usermodel.Picture;
import org.apache.poi.hwpf.usermodel.Range;
import org.apache.poi.hwpf.usermodel.Section;
import org.apache.poi.hwpf.usermodel.Table;
import org.apache.poi.hwpf.usermodel.TableIterator;
import org.apache.poi.hwpf.usermodel.TableRow;
import org.apache.poi.hpsf.CustomProperties;
import org.apache.poi.hpsf.DocumentSummaryInformation;
import org.apache.poi.hpsf.SummaryInformation;

public class PoiProbe {
    static String esc(String s) {
        if (s == null) return "";
        StringBuilder b = new StringBuilder(s.length());
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            switch (c) {
                case '\\': b.append("\\\\"); break;
                case '\t': b.append("\\t"); break;
                case '\r': b.append("\\r"); break;
                case '\n': b.append("\\n"); break;
                default: b.append(c);
            }
        }
        return b.toString();
    }

    // The paragraph's list reference and, when the document's list tables resolve it, its level's number
    // text (a level placeholder written as %1 to %9) and start number.
    static String listRecord(int index, Paragraph p) {
        String numberText = "";
        String startAt = "";
        int found = 0;
        try {
            HWPFList list = p.getList();
            if (list != null) {
                char level = (char) p.getIlvl();
                String raw = list.getNumberText(level);
                StringBuilder t = new StringBuilder();
                for (int k = 0; raw != null && k < raw.length(); ++k) {
                    char c = raw.charAt(k);
                    if (c < 9) t.append('%').append((int) c + 1); else t.append(c);
                }
                numberText = t.toString();
                startAt = Integer.toString(list.getStartAt(level));
                found = 1;
            }
        } catch (Throwable t) {
            found = 0;
        }
        StringBuilder b = new StringBuilder();
        b.append("list\t").append(index).append('\t').append(p.isInList() ? 1 : 0).append('\t').append(p.getIlfo())
            .append('\t').append(p.getIlvl()).append('\t').append(found).append('\t').append(esc(numberText))
            .append('\t').append(startAt).append('\n');
        return b.toString();
    }

    static void probe(String path, PrintStream out) {
        StringBuilder b = new StringBuilder();
        try (InputStream in = new FileInputStream(path)) {
            HWPFDocument doc = new HWPFDocument(in);
            String text = new WordExtractor(doc).getText();
            b.append("text\t").append(esc(text)).append('\n');
            Range range = doc.getRange();
            int np = range.numParagraphs();
            b.append("counts\t").append(range.numSections()).append('\t').append(np).append('\t')
                .append(range.numCharacterRuns()).append('\n');
            if (range.numSections() > 0) {
                Section first = range.getSection(0);
                b.append("notes\t").append(first.getFootnoteNumberingFormat()).append('\t')
                    .append(first.getEndnoteNumberingFormat()).append('\t')
                    .append(doc.getDocProperties().getNfcFtnRef()).append('\t')
                    .append(doc.getDocProperties().getNfcEdnRef()).append('\n');
            }
            for (int i = 0; i < np; ++i) {
                Paragraph p = range.getParagraph(i);
                b.append("para\t").append(i).append('\t').append(esc(p.text())).append('\t')
                    .append(p.getJustification()).append('\n');
                b.append(listRecord(i, p));
                int nr = p.numCharacterRuns();
                for (int j = 0; j < nr; ++j) {
                    CharacterRun r = p.getCharacterRun(j);
                    b.append("run\t").append(i).append('\t').append(r.isBold() ? 1 : 0).append('\t')
                        .append(r.isItalic() ? 1 : 0).append('\t').append(r.getFontSize()).append('\t')
                        .append(esc(r.getFontName())).append('\t').append(esc(r.text())).append('\n');
                    b.append("color\t").append(i).append('\t').append(r.getColor()).append('\t')
                        .append(r.getIco24()).append('\n');
                }
            }
            TableIterator tables = new TableIterator(range);
            for (int t = 0; tables.hasNext(); ++t) {
                Table table = tables.next();
                for (int r = 0; r < table.numRows(); ++r) {
                    TableRow row = table.getRow(r);
                    for (int c = 0; c < row.numCells(); ++c)
                        b.append("cell\t").append(t).append('\t').append(r).append('\t').append(c).append('\t')
                            .append(esc(row.getCell(c).text())).append('\n');
                }
            }
            stories(doc, b);
            properties(doc, b);
            pictures(doc, b);
            styles(doc, b);
        } catch (Throwable t) {
            b.setLength(0);
            b.append("error\t").append(esc(t.getClass().getName() + ": " + t.getMessage())).append('\n');
        }
        out.print(b);
    }

    // The ranges of the other stories, the fields of each story and the bookmarks.
    static void stories(HWPFDocument doc, StringBuilder b) {
        String[] names = {"header", "footnote", "endnote", "comment"};
        Range[] ranges = {doc.getHeaderStoryRange(), doc.getFootnoteRange(), doc.getEndnoteRange(),
                          doc.getCommentsRange()};
        for (int i = 0; i < names.length; ++i)
            b.append("story\t").append(names[i]).append('\t').append(esc(ranges[i].text())).append('\n');
        for (int i = 1; i < names.length; ++i)
            for (int p = 0; p < ranges[i].numParagraphs(); ++p)
                b.append("storypara\t").append(names[i]).append('\t').append(esc(ranges[i].getParagraph(p).text()))
                    .append('\n');
        String[] parts = {"main", "header", "footnote", "endnote", "comment"};
        FieldsDocumentPart[] fp = {FieldsDocumentPart.MAIN, FieldsDocumentPart.HEADER, FieldsDocumentPart.FOOTNOTES,
                                   FieldsDocumentPart.ENDNOTES, FieldsDocumentPart.ANNOTATIONS};
        for (int i = 0; i < parts.length; ++i)
            for (Field f : doc.getFields().getFields(fp[i]))
                b.append("field\t").append(parts[i]).append('\t').append(f.getType()).append('\n');
        Bookmarks bookmarks = doc.getBookmarks();
        for (int i = 0; i < bookmarks.getBookmarksCount(); ++i) {
            Bookmark m = bookmarks.getBookmark(i);
            b.append("bookmark\t").append(esc(m.getName())).append('\t').append(m.getStart()).append('\t')
                .append(m.getEnd()).append('\n');
        }
    }

    static String value(Object v) {
        if (v instanceof Date) return ((Date) v).toInstant().toString();
        return v == null ? "" : v.toString();
    }

    static void property(StringBuilder b, String name, Object v) {
        if (v != null) b.append("property\t").append(name).append('\t').append(esc(value(v))).append('\n');
    }

    // The metadata of the summary and document-summary sets and the user-defined properties.
    static void properties(HWPFDocument doc, StringBuilder b) {
        SummaryInformation si = doc.getSummaryInformation();
        if (si != null) {
            property(b, "title", si.getTitle());
            property(b, "subject", si.getSubject());
            property(b, "author", si.getAuthor());
            property(b, "keywords", si.getKeywords());
            property(b, "comments", si.getComments());
            property(b, "created", si.getCreateDateTime());
            property(b, "pages", si.getPageCount());
        }
        DocumentSummaryInformation dsi = doc.getDocumentSummaryInformation();
        if (dsi == null) return;
        property(b, "company", dsi.getCompany());
        property(b, "manager", dsi.getManager());
        CustomProperties customs = dsi.getCustomProperties();
        if (customs == null) return;
        for (Map.Entry<String, Object> e : customs.entrySet()) {
            Object v = e.getValue();
            b.append("custom\t").append(esc(e.getKey())).append('\t')
                .append(v == null ? "null" : v.getClass().getSimpleName()).append('\t').append(esc(value(v)))
                .append('\n');
        }
    }

    // The pictures of the text with their header sizes and bytes.
    static void pictures(HWPFDocument doc, StringBuilder b) {
        for (Picture p : doc.getPicturesTable().getAllPictures()) {
            b.append("picture\t").append(esc(p.getMimeType())).append('\t').append(p.getDxaGoal()).append('\t')
                .append(p.getDyaGoal()).append('\t').append(p.getHorizontalScalingFactor()).append('\t')
                .append(p.getVerticalScalingFactor()).append('\t');
            for (byte x : p.getContent()) b.append(String.format("%02x", x & 0xFF));
            b.append('\n');
        }
    }

    // The styles with their hidden and semi-hidden flags. HWPF parses the StdfBase of each style but hands it
    // out to no public getter, so it is read from the style's field.
    static void styles(HWPFDocument doc, StringBuilder b) throws ReflectiveOperationException {
        java.lang.reflect.Field base = StyleDescription.class.getDeclaredField("_stdfBase");
        base.setAccessible(true);
        StyleSheet sheet = doc.getStyleSheet();
        for (int i = 0; i < sheet.numStyles(); ++i) {
            StyleDescription style = sheet.getStyleDescription(i);
            if (style == null) continue;
            StdfBaseAbstractType stdf = (StdfBaseAbstractType) base.get(style);
            b.append("style\t").append(i).append('\t').append(esc(style.getName())).append('\t')
                .append(stdf.isFHidden() ? 1 : 0).append('\t').append(stdf.isFSemiHidden() ? 1 : 0).append('\n');
        }
    }

    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(System.out, false, StandardCharsets.UTF_8);
        for (String path : args) {
            if (path.startsWith("--password=")) {
                Biff8EncryptionKey.setCurrentUserPassword(path.substring("--password=".length()));
                continue;
            }
            out.print("file\t" + esc(path) + "\n");
            probe(path, out);
        }
        out.flush();
    }
}
