"""Checks of the morvexa FTS5 tokenizer through Python's sqlite3.

    /usr/bin/python3 integrations/sqlite/test/test_fts5.py [PATH_OF_morvexa_fts5.so]

The extension path defaults to integrations/sqlite/morvexa_fts5.so.
"""
import os
import sqlite3
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
EXTENSION = os.path.join(os.path.dirname(HERE), "morvexa_fts5")

SENTENCE = "清华大学的学生在北京参观了新开的科技馆。"


def connect():
    db = sqlite3.connect(":memory:")
    db.enable_load_extension(True)
    db.load_extension(EXTENSION)
    db.enable_load_extension(False)
    return db


class Fts5Tokenizer(unittest.TestCase):
    def setUp(self):
        self.db = connect()
        self.db.execute("CREATE VIRTUAL TABLE plain USING fts5(body, tokenize='morvexa')")
        self.db.execute("CREATE VIRTUAL TABLE search USING fts5(body, tokenize='morvexa search')")

    def tearDown(self):
        self.db.close()

    def insert(self, *bodies):
        for table in ("plain", "search"):
            self.db.executemany(f"INSERT INTO {table}(body) VALUES (?)", [(b,) for b in bodies])

    def matches(self, table, query):
        return [row[0] for row in
                self.db.execute(f"SELECT rowid FROM {table} WHERE {table} MATCH ? ORDER BY rowid",
                                (query,))]

    def test_words_match_and_parts_only_in_search_mode(self):
        self.insert(SENTENCE, "我们在上海学习历史。", "中华人民共和国成立于1949年。")
        self.assertEqual(self.matches("plain", "北京"), [1])
        self.assertEqual(self.matches("plain", "清华大学"), [1])
        self.assertEqual(self.matches("plain", "上海 AND 历史"), [2])
        self.assertEqual(self.matches("plain", "巴黎"), [])
        # 大学 and 人民 lie inside longer words: found in search mode only.
        self.assertEqual(self.matches("plain", "大学"), [])
        self.assertEqual(self.matches("search", "大学"), [1])
        self.assertEqual(self.matches("search", "人民"), [3])
        # The whole word is still found in search mode.
        self.assertEqual(self.matches("search", "清华大学"), [1])

    def test_highlight_marks_whole_words_at_exact_offsets(self):
        self.insert(SENTENCE)
        def highlight(table, query):
            return self.db.execute(
                f"SELECT highlight({table}, 0, '[', ']') FROM {table} WHERE {table} MATCH ?",
                (query,)).fetchone()[0]
        self.assertEqual(highlight("plain", "北京"), "清华大学的学生在[北京]参观了新开的科技馆。")
        self.assertEqual(highlight("plain", "科技馆"), "清华大学的学生在北京参观了新开的[科技馆]。")
        self.assertEqual(highlight("search", "大学"), "清华[大学]的学生在北京参观了新开的科技馆。")
        snippet = self.db.execute(
            "SELECT snippet(plain, 0, '[', ']', '...', 4) FROM plain WHERE plain MATCH '学生'"
        ).fetchone()[0]
        self.assertIn("[学生]", snippet)

    def test_ascii_is_folded_and_mixed_text_keeps_offsets(self):
        self.insert("这是一个Morvexa测试, 包括 English words。")
        self.assertEqual(self.matches("plain", "morvexa"), [1])
        self.assertEqual(self.matches("plain", "ENGLISH"), [1])
        hl = self.db.execute(
            "SELECT highlight(plain, 0, '[', ']') FROM plain WHERE plain MATCH 'english'").fetchone()[0]
        self.assertEqual(hl, "这是一个Morvexa测试, 包括 [English] words。")

    def test_empty_and_large_documents(self):
        big = "我们在北京学习历史。" * 50000   # 1.5 MB
        self.insert("", "   ", big)
        self.assertEqual(self.matches("plain", "历史"), [3])
        self.assertEqual(self.db.execute("SELECT count(*) FROM plain").fetchone()[0], 3)

    def test_bad_options_and_model_are_refused(self):
        with self.assertRaises(sqlite3.Error):
            self.db.execute("CREATE VIRTUAL TABLE bad USING fts5(body, tokenize='morvexa nosuchoption')")
        with self.assertRaises(sqlite3.Error):
            self.db.execute(
                "CREATE VIRTUAL TABLE bad2 USING fts5(body, tokenize='morvexa model /nonexistent/dir')")


if __name__ == "__main__":
    if len(sys.argv) > 1:
        EXTENSION = os.path.splitext(os.path.abspath(sys.argv.pop(1)))[0]
    unittest.main(verbosity=2)
