import { describe, expect, it } from "vitest";
import { checkServiceOrigin } from "./origin";
import { wordPageUrl } from "./serviceOrigin";

describe("checkServiceOrigin", () => {
  it.each([
    ["https://quillory.app", "https://quillory.app"],
    ["https://quillory.app/", "https://quillory.app"],
    ["https://Quillory.APP:443", "https://quillory.app"],
    ["https://quillory.app:8443", "https://quillory.app:8443"],
    ["http://localhost:5173", "http://localhost:5173"],
    ["http://127.0.0.1:47815/", "http://127.0.0.1:47815"],
  ])("accepts %s as %s", (text, origin) => {
    expect(checkServiceOrigin(text)).toBe(origin);
  });

  it.each([
    "http://quillory.app",
    "http://127.0.0.2:8000",
    "http://[::1]:8000",
    "https://quillory.app/api",
    "https://quillory.app/?",
    "https://quillory.app/?a=1",
    "https://quillory.app/#",
    "https://quillory.app/#top",
    "https://user@quillory.app",
    "https://user:secret@quillory.app",
    "ftp://quillory.app",
    "quillory://app",
  ])("refuses %s", (text) => {
    expect(() => checkServiceOrigin(text)).toThrow("Use an HTTPS Quillory server origin.");
  });

  it("passes the URL parser's own error on for a text that is no URL", () => {
    expect(() => checkServiceOrigin("quillory.app")).toThrow(TypeError);
  });
});

describe("wordPageUrl", () => {
  it.each([
    ["serene", "/words/serene"],
    ["half-light", "/words/half-light"],
    ["naïve café", "/words/na%C3%AFve%20caf%C3%A9"],
    ["a/b?c#d", "/words/a%2Fb%3Fc%23d"],
    ["-_.!~*'()", "/words/-_.!~*'()"],
  ])("%j is the service origin and %s", (slug, path) => {
    expect(wordPageUrl(slug)).toBe(`${new URL(__SERVICE_ORIGIN__).origin}${path}`);
  });
});
