#pragma once
// What the benchmarks ask of a page, the same in the program and in the browser peer.
#include <QString>

// The page has loaded and its root holds the rendered view.
inline const QString kPageRendered =
    QStringLiteral("document.readyState === 'complete' && document.getElementById('root')?.childElementCount > 0");

// When the page first painted content, in milliseconds since the epoch, from the page's own
// clock: what it reports does not depend on when the benchmark asks.
inline const QString kFirstRenderEpochMs = QStringLiteral(R"(new Promise((resolve) => {
  const seen = () => {
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    if (paint) resolve(performance.timeOrigin + paint.startTime);
    return !!paint;
  };
  if (!seen()) new PerformanceObserver(seen).observe({ type: 'paint', buffered: true });
}))");
