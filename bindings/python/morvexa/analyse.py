"""jieba.analyse's keyword functions on the default Analyzer."""

from . import keywords as _keywords


def extract_tags(sentence, topK=20, withWeight=False, allowPOS=(), withFlag=False):
    """TF-IDF keywords of `sentence` (IDF from the training corpus). withFlag
    is accepted for jieba's sake: words come without their tags."""
    return _keywords(sentence, topK, withWeight, tuple(allowPOS) or None, "tfidf")


tfidf = extract_tags
