"""Tests of the Python binding (bindings/python/morvexa).

The library comes from MORVEXA_LIBRARY (set by CTest) or a build directory of
the source tree; the model is the source tree's data/ directory."""

import os
import subprocess
import sys
import tempfile
import textwrap
import threading
import unittest

_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
_PACKAGE_DIR = os.path.join(_ROOT, "bindings", "python")
if _PACKAGE_DIR not in sys.path:
    sys.path.insert(0, _PACKAGE_DIR)

import morvexa  # noqa: E402
from morvexa._text import GbkText, parse_result  # noqa: E402

MODEL_DIR = os.path.join(_ROOT, "data")

# Sentences written for these tests.
SENTENCES = [
    "我们今天下午去图书馆看书，然后一起吃晚饭。",
    "小明说：“这个问题很简单！”老师点了点头。",
    "他在2024年买了3台电脑和一部手机。\n第二行在这里。\r\n",
    "Python 和 C++ 都是编程语言，网址 http://a.b/c 不算中文。",
]


def _python(code, cwd, extra_env=None):
    """Runs `code` in a fresh interpreter (initialisation is process-wide)."""
    env = dict(os.environ)
    env["PYTHONPATH"] = _PACKAGE_DIR
    env.update(extra_env or {})
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], cwd=cwd, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
                          universal_newlines=True)


def _read_map(name):
    with open(os.path.join(MODEL_DIR, "Data", name), encoding="ascii") as f:
        return [line.split()[0] for line in f if line.split()]


class ResultParsingTest(unittest.TestCase):
    """The result-string parser, on strings built here."""

    def test_matches_words_against_the_text(self):
        cases = [
            # (text, result string, tagged, expected (word, tag) pairs)
            ("ab", "a/x b/y ", True, [("a", "x"), ("b", "y")]),
            ("a/b c", "a/b/nx  /n c/nx ", True, [("a/b", "nx"), (" ", "n"), ("c", "nx")]),
            ("a  b", "a/  /n  /n b/x ", True, [("a", ""), (" ", "n"), (" ", "n"), ("b", "x")]),
            ("a b", "a   b ", False, [("a", None), (" ", None), ("b", None)]),
            ("x。\r\ny", "x/n 。/w \r\ny/n ", True, [("x", "n"), ("。", "w"), ("\r\n", ""), ("y", "n")]),
            ("\n\n", "\n\n", True, [("\n", ""), ("\n", "")]),
            ("a//", "a/n ///w ", True, [("a", "n"), ("//", "w")]),
            ("", "", True, []),
        ]
        for text, result, tagged, expected in cases:
            with self.subTest(text=text, result=result):
                data = text.encode("gbk")
                spans = parse_result(result.encode("gbk"), data, tagged)
                self.assertIsNotNone(spans)
                got = [(data[s:e].decode("gbk"), tag) for s, e, tag in spans]
                self.assertEqual(got, expected)

    def test_refuses_a_result_that_does_not_fit_the_text(self):
        for text, result, tagged in [("ab", "a/x c/y ", True), ("ab", "ab/x", True), ("ab", "ab/x extra", True),
                                     ("ab", "ab", False), ("ab", "a/x b/y ", False)]:
            with self.subTest(result=result):
                self.assertIsNone(parse_result(result.encode("ascii"), text.encode("ascii"), tagged))

    def test_gbk_offsets_map_to_characters(self):
        text = GbkText("a中😀b")
        self.assertEqual(text.data, b"a\xd6\xd0?b")
        self.assertEqual([text.char_offset(b) for b in range(6)], [0, 1, 1, 2, 3, 4])
        self.assertEqual(text.char_span(1, 2), (1, 2))
        self.assertEqual(text.char_span(1, 1), (1, 2))  # ends inside a character: takes it whole
        self.assertEqual(GbkText("a\x00b").data, b"a?b")


class AnalyzerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.TemporaryDirectory()
        cls.saved_cwd = os.getcwd()
        os.chdir(cls.workdir.name)  # the library writes its debug log here
        cls.analyzer = morvexa.Analyzer(MODEL_DIR)

    @classmethod
    def tearDownClass(cls):
        cls.analyzer.close()
        os.chdir(cls.saved_cwd)
        cls.workdir.cleanup()

    def test_cut_and_tag_cover_the_text(self):
        for text in SENTENCES:
            with self.subTest(text=text):
                words = self.analyzer.cut(text)
                tagged = self.analyzer.tag(text)
                self.assertEqual("".join(words), text)
                self.assertEqual([w for w, _ in tagged], words)
                self.assertTrue(all(words))
                for word, tag in tagged:
                    if word.strip("\r\n"):
                        self.assertRegex(tag, r"^[A-Za-z][A-Za-z0-9]*$", word)
                    else:
                        self.assertEqual(tag, "", repr(word))
                # Not just characters: the model joins some of them into words.
                self.assertLess(len(words), len(text))

    def test_string_and_records_agree_on_words_and_tags(self):
        for text in SENTENCES:
            with self.subTest(text=text):
                from_string = [(w, t) for w, t in self.analyzer.tag(text) if w.strip("\r\n")]
                from_records = [(t.word, t.tag) for t in self.analyzer.tokens(text)]
                self.assertEqual(from_string, from_records)

    def test_token_offsets_are_character_offsets(self):
        text = "我们😀学习Python，é也行。\n明天见"
        tokens = self.analyzer.tokens(text)
        position = 0
        for token in tokens:
            self.assertEqual(text[token.start:token.end], token.word)
            self.assertTrue(text[position:token.start].strip("\r\n") == "", "gap before %r" % (token,))
            self.assertIn(token.kind, (0, 1, 2))
            position = token.end
        self.assertEqual(position, len(text))
        self.assertIn("😀", [t.word for t in tokens])

    def test_tag_sets_rename_the_same_tags(self):
        maps = {"fine": _read_map("MORVEXA.map"), "first": _read_map("MORVEXA_First.map"),
                "pku": _read_map("PKU.map"), "pku-first": _read_map("PKU_First.map")}
        text = SENTENCES[0] + SENTENCES[1]
        fine = self.analyzer.tag(text, "fine")
        codes = [maps["fine"].index(tag) for _, tag in fine]
        for tagset, names in maps.items():
            with self.subTest(tagset=tagset):
                got = self.analyzer.tag(text, tagset)
                self.assertEqual(got, [(w, names[c]) for (w, _), c in zip(fine, codes)])
                self.assertEqual([t.tag for t in self.analyzer.tokens(text, tagset)], [names[c] for c in codes])
        self.assertNotEqual(self.analyzer.tag(text, "pku-first"), fine)
        # Choosing a tag set for one call leaves the next call's default alone.
        self.assertEqual(self.analyzer.tag(text), fine)
        with self.assertRaises(ValueError):
            self.analyzer.tag(text, "coarse")

    def test_keywords_are_distinct_words_heaviest_first(self):
        text = "电脑很便宜。我买了一台电脑，他也买了一台电脑，电脑真好用。"
        keywords = self.analyzer.keywords(text, top=None)
        words = [k.word for k in keywords]
        self.assertEqual(words[0], "电脑")
        self.assertEqual(len(words), len(set(words)))
        self.assertTrue(all(word in text for word in words))
        weights = [k.weight for k in keywords]
        self.assertEqual(weights, sorted(weights, reverse=True))
        self.assertEqual(self.analyzer.keywords(text, top=2), keywords[:2])
        self.assertEqual(self.analyzer.keywords(text, top=0), [])

    def test_fingerprint_follows_the_text(self):
        first = self.analyzer.fingerprint(SENTENCES[0])
        self.assertEqual(self.analyzer.fingerprint(SENTENCES[0]), first)
        self.assertNotEqual(self.analyzer.fingerprint(SENTENCES[1]), first)
        self.assertTrue(-2**31 <= first < 2**31)
        self.assertNotEqual(first, 0)

    def test_user_word_takes_effect_until_deleted(self):
        text = "我们喜欢蓝莓果酱配面包。"
        word = "蓝莓果酱配"
        self.assertNotIn(word, self.analyzer.cut(text))
        self.analyzer.add_user_word(word, "nz")
        try:
            self.assertIn(word, self.analyzer.cut(text))
            self.assertIn((word, "nz"), self.analyzer.tag(text))
            token = [t for t in self.analyzer.tokens(text) if t.word == word]
            self.assertEqual([(t.tag, t.kind) for t in token], [("nz", 1)])
        finally:
            removed = self.analyzer.delete_user_word(word)
        self.assertGreaterEqual(removed, 0)
        self.assertNotIn(word, self.analyzer.cut(text))
        self.assertEqual(self.analyzer.delete_user_word(word), -1)
        self.assertEqual(self.analyzer.delete_user_word("😀"), -1)

    def test_user_word_arguments_are_checked(self):
        for word, tag in [("", "n"), ("蓝 莓", "n"), ("蓝莓", "toolongtag"), ("蓝莓", ""), ("😀", "n"), ("蓝莓", "n z")]:
            with self.subTest(word=word, tag=tag):
                with self.assertRaises(ValueError):
                    self.analyzer.add_user_word(word, tag)

    def test_characters_gbk_lacks_do_not_raise(self):
        text = "今天天气😀很好\U0001F680，€和\x00也在。"
        words = self.analyzer.cut(text)
        self.assertEqual("".join(words), text)
        self.assertIn("😀", words)
        self.assertEqual([w for w, _ in self.analyzer.tag(text)], words)
        self.analyzer.keywords(text)
        self.analyzer.fingerprint(text)

    def test_empty_text(self):
        self.assertEqual(self.analyzer.cut(""), [])
        self.assertEqual(self.analyzer.tag(""), [])
        self.assertEqual(self.analyzer.tokens(""), [])
        self.assertEqual(self.analyzer.keywords(""), [])
        self.assertEqual(self.analyzer.fingerprint(""), 0)

    def test_non_str_text_is_refused(self):
        with self.assertRaises(TypeError):
            self.analyzer.cut(b"bytes")

    def test_threads_share_the_engine_safely(self):
        expected = {text: self.analyzer.tag(text) for text in SENTENCES}
        failures = []

        def work():
            with morvexa.Analyzer(MODEL_DIR) as own:
                for _ in range(20):
                    for text in SENTENCES:
                        if own.tag(text) != expected[text]:
                            failures.append(text)

        threads = [threading.Thread(target=work) for _ in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(failures, [])


class LifecycleTest(unittest.TestCase):
    """Each case runs in its own interpreter, since the engine is process-wide."""

    def setUp(self):
        self.workdir = tempfile.TemporaryDirectory()
        self.addCleanup(self.workdir.cleanup)

    def run_code(self, code, extra_env=None):
        return _python(code, self.workdir.name, extra_env)

    def test_bad_model_directories_raise(self):
        empty = os.path.join(self.workdir.name, "empty")
        os.mkdir(empty)
        broken = os.path.join(self.workdir.name, "broken")
        os.mkdir(broken)
        with open(os.path.join(MODEL_DIR, "Configure.xml"), encoding="utf-8") as src, \
                open(os.path.join(broken, "Configure.xml"), "w", encoding="utf-8") as dst:
            dst.write(src.read())  # names the Data directory, which is missing
        cases = [(empty, "has no Configure.xml"), (broken, "Data does not exist"),
                 (os.path.join(self.workdir.name, "missing"), "has no Configure.xml")]
        for model, reason in cases:
            with self.subTest(model=model):
                done = self.run_code("""
                    import morvexa
                    try:
                        morvexa.Analyzer(%r)
                    except morvexa.MorvexaError as err:
                        print("ERROR", err)
                    else:
                        print("LOADED")
                    # The engine stays usable after a failed load.
                    with morvexa.Analyzer(%r) as a:
                        print("WORDS", len(a.cut("我们去看书")))
                    """ % (model, MODEL_DIR))
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn("ERROR", done.stdout)
                self.assertIn(model, done.stdout)
                self.assertIn(reason, done.stdout)
                self.assertRegex(done.stdout, r"WORDS [1-9]")

    def test_bad_library_raises(self):
        done = self.run_code("""
            import morvexa
            try:
                morvexa.Analyzer(library="/nonexistent/libmorvexa.so")
            except morvexa.MorvexaError as err:
                print("ERROR", err)
            """)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("ERROR cannot load the Morvexa library /nonexistent/libmorvexa.so", done.stdout)

    def test_analyzers_share_one_engine(self):
        done = self.run_code("""
            import morvexa, os
            a = morvexa.Analyzer(%r)
            b = morvexa.Analyzer(%r)
            words = a.cut("我们去看书")
            try:
                morvexa.Analyzer(os.getcwd())
            except morvexa.MorvexaError as err:
                print("OTHER MODEL REFUSED")
            a.close(); a.close()
            print("B AFTER A CLOSED", b.cut("我们去看书") == words)
            try:
                a.cut("我们")
            except morvexa.MorvexaError:
                print("CLOSED REFUSED")
            b.close()
            with morvexa.Analyzer(%r) as c:
                print("REOPENED", c.cut("我们去看书") == words)
            print("CLOSED", c.closed)
            """ % (MODEL_DIR, MODEL_DIR, MODEL_DIR))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.split("\n"), ["OTHER MODEL REFUSED", "B AFTER A CLOSED True", "CLOSED REFUSED",
                                                   "REOPENED True", "CLOSED True", ""])

    def test_command_line(self):
        env = dict(os.environ, PYTHONPATH=_PACKAGE_DIR, MORVEXA_MODEL=MODEL_DIR)
        text = "我们去图书馆看书"
        done = subprocess.run([sys.executable, "-m", "morvexa", text], cwd=self.workdir.name, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120, universal_newlines=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        pairs = [item.rsplit("/", 1) for item in done.stdout.split()]
        self.assertEqual("".join(word for word, _ in pairs), text)
        self.assertTrue(all(tag for _, tag in pairs))

        env["MORVEXA_MODEL"] = self.workdir.name
        done = subprocess.run([sys.executable, "-m", "morvexa", text], cwd=self.workdir.name, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120, universal_newlines=True)
        self.assertEqual(done.returncode, 1)
        self.assertIn("not a Morvexa model directory", done.stderr)


if __name__ == "__main__":
    unittest.main()
