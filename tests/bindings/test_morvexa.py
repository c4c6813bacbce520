"""Tests of the installed morvexa package (run by python_package_test.sh in
a virtual environment, from a directory outside the source tree)."""

import gc
import io
import json
import os
import subprocess
import sys
import tempfile
import threading
import unittest

import morvexa

SOURCE_TREE = os.environ.get("MORVEXA_SOURCE_TREE", "")
SENTENCE = "王小明昨天在上海参观了新开的科技馆。"
NEWS = ("国务院总理今天在人民大会堂会见了美国国务卿奥尔布赖特，双方就中美关系和共同关心的"
        "国际问题交换了意见。他说，中美关系的发展符合两国人民的根本利益，我们有三个建议。")


def covers(text, spans):
    """True when (word, start, end) spans cover text in order without gaps."""
    at = 0
    for word, start, end in spans:
        if start != at or text[start:end] != word:
            return False
        at = end
    return at == len(text)


class InstalledPackageTest(unittest.TestCase):
    def test_imported_from_the_installation_with_its_model(self):
        package_dir = os.path.dirname(os.path.abspath(morvexa.__file__))
        self.assertTrue(package_dir.startswith(os.path.realpath(sys.prefix) + os.sep), package_dir)
        if SOURCE_TREE:
            self.assertNotEqual(package_dir, os.path.join(os.path.realpath(SOURCE_TREE), "bindings", "python", "morvexa"))
        self.assertNotIn("MORVEXA_MODEL", os.environ)
        for name in ("Configure.xml", "Data/CoreDict.pdat", "Data/CoreDict.idf"):
            self.assertTrue(os.path.isfile(os.path.join(morvexa.DEFAULT_MODEL, name)), name)
        self.assertEqual(morvexa.Analyzer().model, os.path.realpath(morvexa.DEFAULT_MODEL))


class AnalysisTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.a = morvexa.Analyzer()

    def test_cut_tag_and_module_functions_agree(self):
        words = ["王", "小明", "昨天", "在", "上海", "参观", "了", "新", "开", "的", "科技馆", "。"]
        self.assertEqual(self.a.lcut(SENTENCE), words)
        self.assertEqual(list(self.a.cut(SENTENCE)), words)
        self.assertEqual(morvexa.lcut(SENTENCE), words)
        self.assertEqual(list(morvexa.cut(SENTENCE)), words)
        tagged = self.a.tag(SENTENCE)
        self.assertEqual([w for w, _ in tagged], words)
        self.assertEqual([t for w, t in tagged if w in ("王", "小明", "上海", "的", "。")],
                         ["nr", "nr", "ns", "ude1", "wj"])
        self.assertEqual(morvexa.tag(SENTENCE), tagged)

    def test_tag_sets(self):
        cases = [("fine", "rr"), ("pku", "r"), ("first", "r"), ("pku-first", "r")]
        for tagset, pronoun in cases:
            with self.subTest(tagset=tagset):
                self.assertEqual(morvexa.Analyzer(tagset=tagset).tag("我们看书")[0], ("我们", pronoun))

    def test_tokenize_offsets_are_characters_and_cover_the_text(self):
        text = "我们 去😀看书，Hello world！"
        spans = self.a.tokenize(text)
        self.assertTrue(covers(text, spans), spans)
        self.assertIn((" ", 2, 3), spans)
        self.assertIn(("😀", 4, 5), spans)
        self.assertEqual(list(morvexa.tokenize(text)), spans)
        # cut leaves white space out, tokenize keeps it.
        self.assertEqual(self.a.lcut(text), [w for w, _, _ in spans if not w.isspace()])

    def test_results_without_tags_are_those_with_tags(self):
        # cut and tokenize analyse without the tagger except for number words:
        # words, spans and white space must still be the tagged analysis's.
        texts = [SENTENCE, NEWS, "1998年12月31日，王小明花了1,234.5元买了３５公斤苹果。",
                 "第一百二十三名 二〇二六年 50% 的人\t说 Hello", "張三在臺灣買了電腦，老赵说：好！"]
        for mode in ("default", "search"):
            for text in texts:
                with self.subTest(text=text, mode=mode):
                    tokens = self.a.tokens(text, mode=mode)
                    self.assertEqual(self.a.tokenize(text, mode=mode), [(t.word, t.start, t.end) for t in tokens])
                    self.assertEqual(self.a.lcut(text, mode=mode), [t.word for t in tokens if t.kind != "whitespace"])

    def test_search_mode_adds_parts_with_their_offsets(self):
        text = "他说中华人民共和国成立了"
        spans = self.a.tokenize(text, mode="search")
        for word, start, end in spans:
            self.assertEqual(text[start:end], word)
        words = [w for w, _, _ in spans]
        self.assertIn("中华人民共和国", words)
        for part in ("中华", "人民", "共和国"):
            self.assertIn(part, words)
        self.assertEqual(spans, sorted(spans, key=lambda s: (s[1], s[2])))
        self.assertEqual(morvexa.lcut_for_search(text), [w for w in words if not w.isspace()])
        self.assertEqual(morvexa.lcut(text, cut_all=True), morvexa.lcut_for_search(text))

    def test_tokens_carry_tag_kind_and_byte_offsets(self):
        text = "我们 去😀看书。"
        tokens = self.a.tokens(text)
        data = text.encode("utf-8")
        for t in tokens:
            self.assertEqual(text[t.start:t.end], t.word)
            self.assertEqual(data[t.byte_start:t.byte_end].decode("utf-8"), t.word)
        kinds = {t.word: (t.kind, t.tag) for t in tokens}
        self.assertEqual(kinds[" "][0], "whitespace")
        self.assertEqual(kinds["😀"], ("symbol", "x"))
        self.assertEqual(kinds["。"][0], "punctuation")
        self.assertEqual(kinds["我们"][0], "word")

    def test_bytes_are_read_as_utf8(self):
        self.assertEqual(self.a.lcut(SENTENCE.encode("utf-8")), self.a.lcut(SENTENCE))
        self.assertEqual(self.a.tag(bytearray(SENTENCE.encode("utf-8"))), self.a.tag(SENTENCE))
        with self.assertRaises(UnicodeDecodeError):
            self.a.lcut(b"\xe6\x88")
        # A lone surrogate has no UTF-8.
        with self.assertRaises(UnicodeEncodeError):
            self.a.lcut("我们\udc80看书")

    def test_every_analysis_refuses_bad_text_and_goes_on(self):
        # Every analysing call reads its text the same way; a refused text
        # leaves the analyser free (its lock released) for the next call.
        a = morvexa.Analyzer()
        calls = {
            "lcut": a.lcut, "tag": a.tag, "tokenize": a.tokenize, "tokens": a.tokens,
            "keywords": a.keywords, "text_line": lambda text: a._native.text_line(text, "default", True),
        }
        bad = [("我们\udc80看书", UnicodeEncodeError), (b"\xe6\x88", UnicodeDecodeError), (3.5, TypeError)]
        for name, call in calls.items():
            expected = call(SENTENCE)
            for text, error in bad:
                with self.subTest(call=name, text=text):
                    with self.assertRaises(error):
                        call(text)
                    self.assertEqual(call(SENTENCE), expected)

    def test_every_kind_of_str_gives_its_own_characters(self):
        # Python keeps a str in 1, 2 or 4 bytes a character, by its largest
        # character; results are made from the str's own characters.
        texts = ["Hello world, 2024", "naïve café à la carte", SENTENCE + " Hi",
                 "我们😀看书，🇨🇳国旗 and ASCII", "\u3000全角　空格 中华人民共和国成立了\u3000"]
        fresh = morvexa.Analyzer()
        for text in texts:
            with self.subTest(text=text):
                tokens = self.a.tokens(text)
                data = text.encode("utf-8")
                for t in tokens:
                    self.assertEqual(text[t.start:t.end], t.word)
                    self.assertEqual(data[t.byte_start:t.byte_end], t.word.encode("utf-8"))
                self.assertTrue(covers(text, self.a.tokenize(text)))
                words = [t.word for t in tokens if t.kind != "whitespace"]
                self.assertEqual(self.a.lcut(text), words)
                self.assertEqual([w for w, _ in self.a.tag(text)], words)
                # Words met before come from the analyser's cache: the same
                # results as a fresh analyser's, call after call.
                for _ in range(2):
                    self.assertEqual(fresh.tokens(text), tokens)
                    self.assertEqual(fresh.tag(text), self.a.tag(text))
                    self.assertEqual(fresh.lcut(text, mode="search"), self.a.lcut(text, mode="search"))


class KeywordTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.a = morvexa.Analyzer()

    def test_tfidf_leaves_out_stop_classes_and_sorts_by_weight(self):
        found = self.a.keywords(NEWS, top_k=None, with_weight=True)
        words = [w for w, _ in found]
        self.assertTrue(found)
        weights = [weight for _, weight in found]
        self.assertEqual(weights, sorted(weights, reverse=True))
        tags = dict(self.a.tag(NEWS))
        for word in words:
            self.assertGreater(len(word), 1, word)
            self.assertNotIn(tags[word], ("wd", "wj", "ude1", "rr", "m", "p", "c", "cc"), word)
        for excluded in ("的", "，", "我们", "三", "他", "和"):
            self.assertNotIn(excluded, words)
        # A rare word outweighs a frequent one of the same count.
        self.assertLess(words.index("奥尔布赖特"), words.index("今天"))
        self.assertEqual(self.a.keywords(NEWS, top_k=3), words[:3])
        self.assertEqual(morvexa.analyse.extract_tags(NEWS, topK=3), words[:3])

    def test_allow_pos_filters_before_top_k(self):
        nouns = self.a.keywords(NEWS, top_k=2, allow_pos=("n",))
        self.assertEqual(len(nouns), 2)
        tags = dict(self.a.tag(NEWS))
        self.assertTrue(all(tags[w] == "n" for w in nouns), nouns)

    def test_counts_method_weighs_differently(self):
        counts = self.a.keywords(NEWS, top_k=None, with_weight=True, method="counts")
        self.assertTrue(all(float(w).is_integer() for _, w in counts))
        self.assertNotEqual(counts, self.a.keywords(NEWS, top_k=None, with_weight=True))


class UserWordTest(unittest.TestCase):
    def setUp(self):
        self.a = morvexa.Analyzer()

    def tearDown(self):
        for word in ("蓝莓果酱", "云计算平台", "量子纠缠态"):
            self.a.del_word(word)

    def test_jieba_format_from_a_file_object_and_a_path(self):
        text = "我爱吃蓝莓果酱，也用云计算平台"
        self.assertNotIn("蓝莓果酱", self.a.lcut(text))
        self.assertEqual(morvexa.load_userdict(io.StringIO("蓝莓果酱 3 nz\n云计算平台\n")), 2)
        self.assertIn(("蓝莓果酱", "nz"), self.a.tag(text))   # shared by every Analyzer of the model
        self.assertIn(("云计算平台", "n"), self.a.tag(text))
        with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="utf-8", delete=False) as f:
            f.write("量子纠缠态 5\n")
        try:
            self.assertEqual(self.a.load_userdict(f.name), 1)
        finally:
            os.unlink(f.name)
        self.assertIn("量子纠缠态", self.a.lcut("研究量子纠缠态"))

    def test_add_and_delete(self):
        self.a.add_word("蓝莓果酱", freq=10, tag="nz")
        self.assertIn(("蓝莓果酱", "nz"), morvexa.tag("蓝莓果酱很甜"))
        self.assertTrue(morvexa.del_word("蓝莓果酱"))
        self.assertFalse(morvexa.del_word("蓝莓果酱"))
        self.assertNotIn("蓝莓果酱", self.a.lcut("蓝莓果酱很甜"))

    def test_malformed_lines_are_named(self):
        with self.assertRaisesRegex(ValueError, "line 2"):
            self.a.load_userdict(io.BytesIO("蓝莓果酱 3 nz\n云计算平台 x y z\n".encode("utf-8")))


class ErrorTest(unittest.TestCase):
    def test_errors(self):
        with tempfile.TemporaryDirectory() as empty:
            with self.assertRaises(morvexa.ModelError):
                morvexa.Analyzer(model=empty)
        self.assertTrue(issubclass(morvexa.ModelError, morvexa.MorvexaError))
        a = morvexa.Analyzer()
        cases = [
            (ValueError, lambda: morvexa.Analyzer(tagset="coarse")),
            (TypeError, lambda: morvexa.Analyzer(tagset=2)),
            (TypeError, lambda: a.lcut(123)),
            (TypeError, lambda: a.tag(None)),
            (ValueError, lambda: a.tokenize("书", mode="all")),
            (ValueError, lambda: a.keywords("书", method="bm25")),
            (ValueError, lambda: a.keywords("书", top_k=-1)),
            (TypeError, lambda: a.add_word(5)),
            (morvexa.MorvexaError, lambda: a.add_word("有 空格")),
            (morvexa.MorvexaError, lambda: a.load_userdict("/nonexistent/dict.txt")),
        ]
        for error, call in cases:
            with self.subTest(error=error):
                self.assertRaises(error, call)

    def test_arguments_by_position_and_keyword(self):
        a = morvexa.Analyzer()
        text = "我们在图书馆看书"
        words = a.lcut(text)
        same = [
            (a.lcut(text=text), words),
            (a.lcut(text, "default"), words),
            (a.lcut(mode="search", text=text), a.lcut(text, "search")),
            (a.tag(text=text), a.tag(text)),
            (a.tokenize(text, mode="search"), a.tokenize(text, "search")),
            (a.tokenize(text=text), a.tokenize(text, "default")),
        ]
        for got, expected in same:
            self.assertEqual(got, expected)
        wrong = [
            lambda: a.lcut(),
            lambda: a.lcut(text, "default", "extra"),
            lambda: a.lcut(text, sentence=text),
            lambda: a.lcut(text, text=text),
            lambda: a.lcut(text, "default", mode="search"),
            lambda: a.tag(text, "default"),
            lambda: a.tag(text, mode="default"),
            lambda: a.tokenize(text, mode=None),
        ]
        for number, call in enumerate(wrong):
            with self.subTest(case=number):
                self.assertRaises(TypeError, call)

    def test_a_method_keeps_its_analyzer(self):
        lcut = morvexa.Analyzer().lcut
        gc.collect()
        self.assertEqual(lcut("我们在图书馆看书"), morvexa.lcut("我们在图书馆看书"))


def run_in_threads(work, count):
    """What `work()` returns in each of `count` threads run at once."""
    results = [None] * count

    def run(slot):
        results[slot] = work()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


class ThreadTest(unittest.TestCase):
    def test_threads_with_one_analyzer_each_equal_one_thread(self):
        lines = [NEWS[i:] + SENTENCE[: i % len(SENTENCE)] for i in range(0, len(NEWS), 3)] * 4
        expected = [morvexa.Analyzer().tag(line) for line in lines]

        def work():
            analyzer = morvexa.Analyzer()
            return [analyzer.tag(line) for line in lines]

        for result in run_in_threads(work, 4):
            self.assertEqual(result, expected)


    def test_threads_sharing_one_analyzer_take_turns(self):
        lines = [NEWS[i:] + SENTENCE[: i % len(SENTENCE)] for i in range(0, len(NEWS), 3)] * 3
        shared = morvexa.Analyzer()
        expected = [(shared.lcut(line), shared.tag(line)) for line in lines]

        def work():
            return [(shared.lcut(line), shared.tag(line)) for line in lines]

        for result in run_in_threads(work, 4):
            self.assertEqual(result, expected)


class LongTextTest(unittest.TestCase):
    """Long texts are analysed in pieces cut at line breaks, on threads in
    parallel mode: the results must be those of one call on the whole."""

    LINES = [SENTENCE, "  " + NEWS, "", "第三行\r", "\r", "1,234 千瓦  ", "“引号开头”的一行", "　全角空格开头",
             "王小明说：你好", "\t"]

    def setUp(self):
        self.saved_piece = morvexa.PIECE_CHARS
        self.addCleanup(setattr, morvexa, "PIECE_CHARS", self.saved_piece)
        self.addCleanup(morvexa.disable_parallel)

    def results(self, text):
        return (morvexa.lcut(text), morvexa.lcut_for_search(text), list(morvexa.tokenize(text)),
                list(morvexa.tokenize(text, mode="search")), morvexa.tag(text))

    def test_pieces_and_threads_give_the_results_of_one_call(self):
        text = "\n".join(self.LINES * 12)
        whole = morvexa.Analyzer()
        expected = (whole.lcut(text), whole.lcut(text, "search"), whole.tokenize(text),
                    whole.tokenize(text, "search"), whole.tag(text))
        morvexa.PIECE_CHARS = 40  # a cut near every line, next to each kind of line start
        pieces = morvexa._pieces(text, 1)
        self.assertGreater(len(pieces), 20)
        self.assertEqual("".join(piece for _, piece in pieces), text)
        for offset, piece in pieces:
            self.assertEqual(text[offset:offset + len(piece)], piece)
        for threads in (None, 1, 2, 3):
            with self.subTest(threads=threads):
                if threads is None:
                    morvexa.disable_parallel()
                else:
                    morvexa.enable_parallel(threads)
                self.assertEqual(self.results(text), expected)

    def test_parallel_mode_sees_user_words_and_checks_its_argument(self):
        morvexa.PIECE_CHARS = 40
        morvexa.enable_parallel(2)
        text = "\n".join(["我们今天吃蓝莓果酱配面包"] * 40)
        morvexa.add_word("蓝莓果酱", tag="nz")
        self.addCleanup(morvexa.del_word, "蓝莓果酱")
        self.assertEqual(morvexa.lcut(text).count("蓝莓果酱"), 40)
        self.assertRaises(ValueError, morvexa.enable_parallel, 0)
        self.assertRaises(TypeError, morvexa.enable_parallel, "2")
        self.assertRaises(ValueError, lambda: list(morvexa.tokenize(text, mode="all")))


class CommandLineTest(unittest.TestCase):
    def run_module(self, args, stdin):
        return subprocess.run([sys.executable, "-m", "morvexa"] + args, input=stdin.encode("utf-8"),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)

    def test_text_json_and_no_tags(self):
        done = self.run_module([], "我们 去看书\n\n王小明\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.decode("utf-8"), "我们/rr \\s/wsp 去/v 看/v 书/n\n\n王/nr 小明/nr\n")
        untagged = self.run_module(["--no-tags", "--tagset", "pku"], "我们去看书\n")
        self.assertEqual(untagged.stdout.decode("utf-8"), "我们 去 看 书\n")
        record = json.loads(self.run_module(["-f", "json", "--mode", "search"], "共和国\n").stdout)
        self.assertEqual(record["text"], "共和国")
        for w in record["words"]:
            self.assertEqual(record["text"][w["start"]:w["end"]], w["word"])
        self.assertIn("共和", [w["word"] for w in record["words"]])
        self.assertNotEqual(self.run_module(["--tagset", "coarse"], "").returncode, 0)

    def test_same_as_the_program(self):
        program = os.environ.get("MORVEXA_PROGRAM")
        if not program:
            self.skipTest("no morvexa program given")
        text = "\ufeff%s Hello world\n\n%s\n路径 a/b\\c\t制表 😀\r\r\n" % (SENTENCE, NEWS)
        expected = subprocess.run([program, "analyze", "--model", morvexa.DEFAULT_MODEL], input=text.encode(),
                                  stdout=subprocess.PIPE, check=True).stdout
        self.assertEqual(self.run_module([], text).stdout, expected)


class DaskExampleTest(unittest.TestCase):
    def test_local_cluster_of_two_processes_keeps_input_order(self):
        if not SOURCE_TREE:
            self.skipTest("MORVEXA_SOURCE_TREE not set")
        example = os.path.join(SOURCE_TREE, "examples", "dask_segment.py")
        lines = ["%d：%s" % (i, NEWS if i % 3 else SENTENCE) for i in range(60)] + ["", " 空格 "]
        # A byte order mark, CRLF line ends and a last line without a line feed.
        content = ("\ufeff" + "\r\n".join(lines) + "\n" + SENTENCE).encode("utf-8")
        with tempfile.TemporaryDirectory() as work:
            source = os.path.join(work, "in.txt")
            with open(source, "wb") as f:
                f.write(content)
            program = os.environ.get("MORVEXA_PROGRAM")
            if program:
                expected = subprocess.run([program, "analyze", "--model", morvexa.DEFAULT_MODEL, source],
                                          stdout=subprocess.PIPE, check=True).stdout
            else:
                expected = subprocess.run([sys.executable, "-m", "morvexa", source],
                                          stdout=subprocess.PIPE, check=True).stdout
            for partitioning in (["--lines-per-partition", "7"], ["--partition-bytes", "500"]):
                with self.subTest(partitioning=partitioning):
                    target = os.path.join(work, "out.txt")
                    done = subprocess.run([sys.executable, example, source, target, "--workers", "2"] + partitioning,
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False, timeout=600)
                    self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace")[-2000:])
                    self.assertIn(b"partitions written", done.stderr)
                    with open(target, "rb") as f:
                        self.assertEqual(f.read(), expected)


if __name__ == "__main__":
    unittest.main()
