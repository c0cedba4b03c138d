#!/usr/bin/env python3
"""Reads an HTML header page with Python's html.parser and prints, as JSON, what it found:
the document type, the title, every table with its rows and cells (class, width, tooltip and
the text a browser shows, entities decoded), the paragraphs, and every error: a closing tag
that does not close the innermost open element, an element left open, an "&" that starts no
character reference, text outside the body, a second document type.

Usage: html_check.py PAGE  (the page is read as ISO 8859-1, as it declares)
"""
import json
import re
import sys
from html.parser import HTMLParser

VOID = {"meta", "br", "hr", "img", "input", "link", "col", "area", "base", "param"}
REFERENCE = re.compile(r"&(#[0-9]+|#x[0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);")


class PageCheck(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.errors = []
        self.doctypes = []
        self.title = ""
        self.tables = []
        self.paragraphs = []
        self.cell = None
        self.paragraph = None

    def where(self):
        line, column = self.getpos()
        return "line %d column %d" % (line, column + 1)

    def handle_decl(self, decl):
        self.doctypes.append(decl)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag not in VOID:
            self.stack.append(tag)
        if tag == "table":
            self.tables.append({"id": a.get("id"), "width": a.get("width"), "rows": []})
        elif tag == "tr":
            if not self.tables:
                self.errors.append("<tr> outside a table at " + self.where())
            else:
                self.tables[-1]["rows"].append([])
        elif tag == "td":
            self.cell = {"class": a.get("class"), "width": a.get("width"), "title": None, "text": ""}
        elif tag == "span" and self.cell is not None:
            self.cell["title"] = a.get("title")
        elif tag == "p":
            self.paragraph = ""

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.handle_endtag(tag)

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append("</%s> at %s closes nothing open (open: %s)" % (tag, self.where(), self.stack))
            return
        self.stack.pop()
        if tag == "td" and self.cell is not None:
            if self.tables and self.tables[-1]["rows"]:
                self.tables[-1]["rows"][-1].append(self.cell)
            self.cell = None
        elif tag == "p" and self.paragraph is not None:
            self.paragraphs.append(self.paragraph)
            self.paragraph = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell["text"] += data
        elif self.stack and self.stack[-1] == "title":
            self.title += data
        if self.paragraph is not None:
            self.paragraph += data
        if data.strip() and "body" not in self.stack and "head" not in self.stack:
            self.errors.append("text outside the body at " + self.where())


def main():
    raw = open(sys.argv[1], "rb").read().decode("iso-8859-1")
    check = PageCheck()
    for i, c in enumerate(raw):
        if c == "&" and not REFERENCE.match(raw, i):
            check.errors.append("a bare & at offset %d" % i)
    check.feed(raw)
    check.close()
    if check.stack:
        check.errors.append("elements left open: %s" % check.stack)
    if len(check.doctypes) != 1:
        check.errors.append("%d document types" % len(check.doctypes))
    print(json.dumps({
        "errors": check.errors,
        "doctype": check.doctypes[0] if check.doctypes else "",
        "title": check.title,
        "tables": check.tables,
        "paragraphs": check.paragraphs,
    }))


if __name__ == "__main__":
    main()
