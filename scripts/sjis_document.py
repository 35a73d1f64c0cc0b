# SPDX-License-Identifier: MIT
# Japanese text as PC-98 documents have it, for the measuring scripts: JIS X 0208 kana and kanji
# in Shift-JIS with some of the words given between them, CR LF.
import random


def document(size, words):
    """Random lines until the text holds SIZE bytes or more. It draws on the random module's own
    state, so a caller that seeds it gets the same text every run."""
    chars = []
    for cp in list(range(0x3041, 0x3094)) * 4 + list(range(0x4E00, 0x9FA0)):
        try:
            chars.append(chr(cp).encode('shift_jis'))
        except UnicodeEncodeError:
            pass
    out = bytearray()
    while len(out) < size:
        line = bytearray()
        for _ in range(random.randint(10, 40)):
            line += random.choice(words) if random.random() < 0.2 else random.choice(chars)
        out += line + b'\r\n'
    return out
