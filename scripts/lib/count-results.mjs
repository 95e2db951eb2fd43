// Prints "<passed> <failed>" for one test report; a missing or broken report counts as one failure.
import { readFileSync } from "node:fs";

const [kind, file] = process.argv.slice(2);
try {
  const text = readFileSync(file, "utf8");
  if (kind === "junit") {
    const cases = text.match(/<testcase\b[^>]*?(\/>|>[\s\S]*?<\/testcase>)/g) ?? [];
    const bad = cases.filter((c) => /<(failure|error)\b/.test(c)).length;
    const skipped = cases.filter((c) => /<skipped\b/.test(c)).length;
    console.log(`${cases.length - bad - skipped} ${bad}`);
  } else {
    const report = JSON.parse(text);
    // A suite that fails before its tests run has no failed test of its own.
    const broken = report.testResults.filter((s) => s.status === "failed" && s.assertionResults.length === 0).length;
    console.log(`${report.numPassedTests} ${report.numFailedTests + broken}`);
  }
} catch {
  console.log("0 1");
}
