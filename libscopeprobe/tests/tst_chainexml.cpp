// The probe library's byte string and flat XML tree: assignment and slicing rules, escaping,
// both renderings and parsing back, and malformed or hostile input.
#include "chaine.h"
#include "environnement.h"
#include "simplexml.h"

#include <QTest>

#include <memory>
#include <string>

class TstChaineXml : public QObject {
    Q_OBJECT
private slots:
    void assignment_data();
    void assignment();
    void sharedEmptyText();
    void growth();
    void slicing();
    void appendingOwnText();
    void escaping();
    void indentedRendering();
    void compactRoundTrip();
    void parsing();
    void malformedInputEnds_data();
    void malformedInputEnds();
    void deepNestingIsBounded();
    void searchingChildren();
    void localeConversionKeepsText();
};

void TstChaineXml::assignment_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<QByteArray>("attendu");
    QTest::newRow("quoted") << QByteArray("\"x\"") << QByteArray("x");
    QTest::newRow("one quote") << QByteArray("\"") << QByteArray("\"");
    QTest::newRow("two quotes") << QByteArray("\"\"") << QByteArray("");
    QTest::newRow("one pair only") << QByteArray("\"\"a\"\"") << QByteArray("\"a\"");
    QTest::newRow("open quote") << QByteArray("\"abc") << QByteArray("\"abc");
    QTest::newRow("plain") << QByteArray("abc") << QByteArray("abc");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void TstChaineXml::assignment()
{
    QFETCH(QByteArray, texte);
    QFETCH(QByteArray, attendu);
    CChaine s(texte.constData());
    QCOMPARE(QByteArray(s.GetTexte()), attendu);
    QCOMPARE(s.GetLength(), attendu.size());
    // Assigning a string is assigning its text: one more pair of enclosing quotes goes.
    CChaine t;
    t = s;
    QCOMPARE(QByteArray(t.GetTexte()), QByteArray(CChaine(attendu.constData()).GetTexte()));
    // A copy keeps the text exactly; an element keeps it through copies too.
    CChaine brute;
    brute.CopieExacte(s);
    CChaine copie(brute);
    QCOMPARE(QByteArray(copie.GetTexte()), attendu);
}

void TstChaineXml::sharedEmptyText()
{
    CChaine vide;
    QVERIFY(vide.GetTexte() == CChaine::cpszVide);
    QCOMPARE(vide.GetCapacite(), 0);
    vide += '\0';
    vide = static_cast<const char*>(nullptr);
    vide += static_cast<const char*>(nullptr);
    QVERIFY(vide.GetTexte() == CChaine::cpszVide);
    QCOMPARE(vide[5], '\0');
    CChaine a("abc");
    a.Attach(nullptr);
    QVERIFY(a.GetTexte() == CChaine::cpszVide);
    char* pris = new char[4];
    std::strcpy(pris, "xyz");
    a.Attach(pris);
    QCOMPARE(a.GetCapacite(), 4);
    QCOMPARE(QByteArray(a.GetTexte()), QByteArray("xyz"));
    QCOMPARE(a[100], '\0'); // beyond the capacity: the last allocated byte
}

void TstChaineXml::growth()
{
    CChaine s;
    s.AlloueChaine(5);
    QCOMPARE(s.GetCapacite(), 64);
    CChaine t;
    t.AlloueChaine(100);
    QCOMPARE(t.GetCapacite(), 128);
    s = "abc";
    s.AlloueChaine(200);
    QCOMPARE(s.GetCapacite(), 256);
    QCOMPARE(QByteArray(s.GetTexte()), QByteArray("abc"));
    std::strcpy(s.GetBuffer(10), "filled");
    QCOMPARE(s.GetLength(), 6);
    s += 'x';
    QCOMPARE(QByteArray(s.GetTexte()), QByteArray("filledx"));
    s += '\0';
    QCOMPARE(s.GetLength(), 7);
}

void TstChaineXml::slicing()
{
    const CChaine s("abcdef");
    QCOMPARE(QByteArray(s.Mid(2, -1).GetTexte()), QByteArray("cdef"));
    QCOMPARE(QByteArray(s.Mid(2, 2).GetTexte()), QByteArray("cd"));
    QCOMPARE(QByteArray(s.Mid(6).GetTexte()), QByteArray(""));
    QCOMPARE(QByteArray(CChaine("abc").Right(10).GetTexte()), QByteArray("abc"));
    QCOMPARE(QByteArray(s.Right(2).GetTexte()), QByteArray("ef"));
    QCOMPARE(QByteArray(s.Left(0).GetTexte()), QByteArray(""));
    QCOMPARE(QByteArray(s.Left(99).GetTexte()), QByteArray("abcdef"));
    QCOMPARE(CChaine("abc").Find("b", 4), -1);
    QCOMPARE(s.Find("cd"), 2);
    QCOMPARE(s.Find(nullptr), -1);
    QCOMPARE(CChaine("a/b/c").ReverseFind('/'), 3);
    QCOMPARE(s.ReverseFind('z'), -1);
    // Slices are not assignments: quotes stay.
    QCOMPARE(QByteArray(CChaine("x\"ab\"").Right(4).GetTexte()), QByteArray("\"ab\""));
    CChaine t("ab \t\r\n");
    t.TrimRight();
    QCOMPARE(QByteArray(t.GetTexte()), QByteArray("ab"));
    char brut[] = "cd  \n";
    CChaine::TrimRight(brut);
    QCOMPARE(QByteArray(brut), QByteArray("cd"));
    // Joining: the member form with a text strips the joined text's quotes, the string form not.
    const CChaine q("\"a");
    QCOMPARE(QByteArray((q + "b\"").GetTexte()), QByteArray("ab"));
    CChaine b;
    b.CopieExacte(CChaine("\"\"b\"\""));
    QCOMPARE(QByteArray((q + b).GetTexte()), QByteArray("\"a\"b\""));
    QCOMPARE(QByteArray(("\"x\"" + CChaine("y")).GetTexte()), QByteArray("xy"));
}

void TstChaineXml::appendingOwnText()
{
    CChaine s("abcdefgh");
    for (int i = 0; i < 6; ++i)
        s += s; // grows past its own buffer while reading it
    QCOMPARE(s.GetLength(), 8 * 64);
    QVERIFY(std::string(s.GetTexte()).find("habcdefgh") != std::string::npos);
    s = s.GetTexte() + 500;
    QCOMPARE(QByteArray(s.GetTexte()), QByteArray("efghabcdefgh"));
}

void TstChaineXml::escaping()
{
    const char* texte = "a<b & \"c\"'>";
    CChaine sortie("=");
    CSimpleXml::ValeurToXml(texte, sortie);
    QCOMPARE(QByteArray(sortie.GetTexte()), QByteArray("=a&lt;b &amp; &quot;c&quot;&apos;&gt;"));
    std::unique_ptr<char[]> retour(CSimpleXml::XmlToValeur(sortie.GetTexte() + 1));
    QCOMPARE(QByteArray(retour.get()), QByteArray(texte));
    std::unique_ptr<char[]> inconnu(CSimpleXml::XmlToValeur("&b &#38; &amp"));
    QCOMPARE(QByteArray(inconnu.get()), QByteArray("&b &#38; &amp"));
    QVERIFY(CSimpleXml::XmlToValeur("") == nullptr);
    // Longer than the scratch space on the stack.
    const std::string longue(5000, '&');
    CChaine grand;
    CSimpleXml::ValeurToXml(longue.c_str(), grand);
    QCOMPARE(grand.GetLength(), 5000 * 5);
}

void TstChaineXml::indentedRendering()
{
    CSimpleXml racine("Root", nullptr, nullptr);
    racine.Add("Item", nullptr, "1");
    racine.Add("Empty", nullptr, nullptr);
    QCOMPARE(QByteArray(racine.GetChaineXml(0).GetTexte()),
             QByteArray("<Root>\n  <Item>1</Item>\n  <Empty/>\n</Root>\n"));
    CSimpleXml a("A", "k=\"v\"", "x&y");
    a.Add("B", nullptr, nullptr).Add("C", nullptr, "z");
    a.AddSpecial("!DOCTYPE a");
    QCOMPARE(QByteArray(a.GetChaineXml(2).GetTexte()),
             QByteArray("  <!DOCTYPE a>\n  <A k=\"v\">x&amp;y\n    <B>\n      <C>z</C>\n    </B>\n  </A>\n"));
}

void TstChaineXml::compactRoundTrip()
{
    CSimpleXml racine("Root", nullptr, nullptr);
    racine.Add("Item", nullptr, "1");
    racine.Add("Empty", nullptr, nullptr);
    const QByteArray compact(racine.GetChaineCompacte().GetTexte());
    QCOMPARE(compact, QByteArray("<0Root><1Item>1</><2Empty></></>"));
    CSimpleXml deux("Root", nullptr, nullptr);
    deux.Add("Item", nullptr, "a");
    deux.Add("Item", nullptr, "b");
    // A repeated tag is written by its number alone.
    QCOMPARE(QByteArray(deux.GetChaineCompacte().GetTexte()), QByteArray("<0Root><1Item>a</><1>b</></>"));
    // A writer that repeats the text after a known number reads the same.
    CSimpleXml repete;
    repete.InsertXml("<0Root><1Item>a</><1Item>b</></>");
    QCOMPARE(repete.GetNbEntrees(), 2);
    QCOMPARE(QByteArray(repete.GetEntree(1)->GetNom()), QByteArray("Item"));
    QCOMPARE(QByteArray(repete.GetEntree(1)->GetValeur()), QByteArray("b"));

    CSimpleXml relu;
    relu.InsertXml(compact.constData());
    QCOMPARE(QByteArray(relu.GetNom()), QByteArray("Root"));
    QCOMPARE(relu.GetNbEntrees(), 2);
    QCOMPARE(QByteArray(relu.GetEntree(0)->GetNom()), QByteArray("Item"));
    QCOMPARE(QByteArray(relu.GetEntree(0)->GetValeur()), QByteArray("1"));
    QCOMPARE(QByteArray(relu.GetEntree(1)->GetNom()), QByteArray("Empty"));
    // The indented form of the re-read tree is that of the original.
    QCOMPARE(QByteArray(relu.GetChaineXml(0).GetTexte()), QByteArray(racine.GetChaineXml(0).GetTexte()));
}

void TstChaineXml::parsing()
{
    const char* texte = "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<a x=\"1\" y='2'>  t  <b/> ignored </a>tail";
    CSimpleXml e;
    const char* fin = e.InsertXml(texte);
    QCOMPARE(QByteArray(fin), QByteArray("tail"));
    QCOMPARE(e.GetNbSpeciaux(), 1);
    QCOMPARE(QByteArray(e.GetSpecial(0)), QByteArray("!DOCTYPE a"));
    QCOMPARE(QByteArray(e.GetNom()), QByteArray("a"));
    QCOMPARE(QByteArray(e.GetAttributs()), QByteArray("x=\"1\" y='2'"));
    QCOMPARE(QByteArray(e.GetValeur()), QByteArray("  t"));
    QCOMPARE(e.GetNbEntrees(), 1);
    QCOMPARE(QByteArray(e.GetEntree(0)->GetNom()), QByteArray("b"));

    // A tag holding a nested pair of angle brackets ends at the outer '>'.
    CSimpleXml imbrique;
    imbrique.InsertXml("<n v=\"<i>\">val &lt;1&gt;</n>");
    QCOMPARE(QByteArray(imbrique.GetAttributs()), QByteArray("v=\"<i>\""));
    QCOMPARE(QByteArray(imbrique.GetValeur()), QByteArray("val <1>"));

    // Parsing again replaces children and specials.
    imbrique.InsertXml("<m/>");
    QCOMPARE(imbrique.GetNbEntrees(), 0);
    QCOMPARE(QByteArray(imbrique.GetNom()), QByteArray("m"));
}

void TstChaineXml::malformedInputEnds_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::newRow("value, no closing tag") << QByteArray("<a>value");
    QTest::newRow("lone less-than with a name") << QByteArray("<a");
    QTest::newRow("child without end") << QByteArray("<a><b>x");
    QTest::newRow("closing tag cut") << QByteArray("<a>x</a");
    QTest::newRow("only text") << QByteArray("no tags at all");
    QTest::newRow("nested opens") << QByteArray("<<<<<<");
    QTest::newRow("empty") << QByteArray("");
}

void TstChaineXml::malformedInputEnds()
{
    QFETCH(QByteArray, texte);
    CSimpleXml e;
    const char* fin = e.InsertXml(texte.constData());
    QVERIFY(fin >= texte.constData() && fin <= texte.constData() + texte.size());
}

void TstChaineXml::deepNestingIsBounded()
{
    std::string texte;
    for (int i = 0; i < 100000; ++i)
        texte += "<a>";
    CSimpleXml e;
    const char* fin = e.InsertXml(texte.c_str());
    QCOMPARE(fin, texte.c_str() + texte.size());
    int profondeur = 0;
    for (CSimpleXml* p = &e; p->GetNbEntrees() > 0; p = p->GetEntree(0))
        ++profondeur;
    QCOMPARE(profondeur, CSimpleXml::kProfondeurMax - 1);
}

void TstChaineXml::searchingChildren()
{
    CSimpleXml e("r", nullptr, nullptr);
    e.Add("x", nullptr, "0");
    e.Add("y", nullptr, "1");
    e.Add("x", nullptr, "2");
    int depuis = 1;
    CSimpleXml* trouve = e.ChercheEntree("x", depuis);
    QVERIFY(trouve);
    QCOMPARE(depuis, 2);
    QCOMPARE(QByteArray(trouve->GetValeur()), QByteArray("2"));
    depuis = 7;
    QVERIFY(!e.ChercheEntree("x", depuis));
    QCOMPARE(depuis, 7);
    QVERIFY(!e.ChercheEntree("X"));
    // Copies are deep and keep texts exactly.
    CSimpleXml copie(e);
    e.GetEntree(0)->Add("z", nullptr, nullptr);
    QCOMPARE(copie.GetEntree(0)->GetNbEntrees(), 0);
    copie = *copie.GetEntree(1);
    QCOMPARE(QByteArray(copie.GetNom()), QByteArray("y"));
}

void TstChaineXml::localeConversionKeepsText()
{
    const CChaine nom("/norv/datafs/capture 1.png");
    QCOMPARE(QByteArray(Utf8ToLocale(nom).GetTexte()), QByteArray(nom.GetTexte()));
    QCOMPARE(QByteArray(LocaleToUtf8(CChaine("Caméra")).GetTexte()), QByteArray("Caméra"));
    QCOMPARE(QByteArray(LocaleToUtf8(CChaine()).GetTexte()), QByteArray(""));
    QCOMPARE(Screen_Height, 600);
    QCOMPARE(Get_Kel_Env_Date_Format(), 1);
}

QTEST_APPLESS_MAIN(TstChaineXml)
#include "tst_chainexml.moc"
