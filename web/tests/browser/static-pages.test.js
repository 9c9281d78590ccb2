// The four static pages: their sections, headings and fixed texts (Korean
// twins), and that every disclosure starts closed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { useSite } from './harness.js';

const site = useSite();

const FAQ = {
  '프로젝트와 파일': [
    '새 프로젝트의 파일은 왜 비어 있나요?',
    '폴더 선택 화면에서 안의 파일이 보이지 않아요. 빈 폴더인가요?',
    'style.css와 script.js가 없어도 작동하나요?',
    'index.html의 이름을 바꾸면 안 되나요?',
    'style.css와 script.js의 이름을 바꾸면 안 되나요?',
    'HTML, CSS, JavaScript 파일은 폴더에 하나씩만 있어야 하나요?',
    'HTML, CSS, JavaScript 말고도 다른 언어나 파일 형식이 있나요?',
  ],
  '저장과 실행': [
    '코드를 바꾸면 미리보기에 자동으로 적용되나요?',
    '실제 폴더 저장과 브라우저 안 저장은 무엇이 다른가요?',
    '저장, 백업 슬롯, ZIP 압축은 무엇이 다른가요?',
    '숨긴 파일 메뉴, 에디터, 미리보기는 어디에서 다시 여나요?',
    '미리보기와 브라우저로 열기는 무엇이 다른가요?',
    '스마트폰이나 태블릿에서도 localhost를 열 수 있나요?',
    '인터넷이 없어도 오벨린 스쿨을 사용할 수 있나요?',
    '데스크톱 앱은 자동으로 최신 상태가 되나요?',
  ],
  '웹 기능과 정보': [
    'localStorage에 저장하면 다른 컴퓨터에서도 보이나요?',
    'localStorage와 API도 JavaScript 자체인가요?',
    'JavaScript로 바뀌는 정보는 모두 실시간 정보인가요?',
    'API는 모두 가입하거나 인증 키를 받아야 하나요?',
    'index.html을 그냥 열 때와 localhost는 무엇이 다른가요?',
    'Python으로 만든 기능도 오벨린 스쿨에서 실행할 수 있나요?',
  ],
  '학습과 AI': [
    'HTML 태그와 JavaScript 문법을 모두 외워야 하나요?',
    '코드 찾기와 기능 실행은 무엇이 다른가요?',
    '핵심 코드와 전체 코드는 무엇이 다른가요?',
    'AI 요청문은 꼭 길고 자세하게 써야 하나요?',
    '실행 오류를 AI에 어떻게 물어보나요?',
    'Gemini Canvas나 Canva AI와 함께 써도 되나요?',
  ],
};

// The Korean twin of an element: its `.ko` child, or the element when it is one.
function koText(el) {
  if (!el) return null;
  const ko = el.classList.contains('ko') ? el : el.querySelector(':scope > .ko');
  return (ko || el).textContent.replace(/\s+/g, ' ').trim();
}

async function open(path) {
  const page = await site.newPage();
  await page.goto(site.url(path));
  await page.addScriptTag({ content: `window.koText = ${koText.toString()};` });
  return page;
}

// Every section's eyebrow and heading, in page order.
const sectionHeadings = (page) =>
  page.$$eval('main > section, main > details > section', (sections) =>
    sections.map((section) => [
      window.koText(section.querySelector('.eyebrow')),
      window.koText(section.querySelector('h1, h2')),
    ]),
  );

test('guide: sections, quick navigation and the 27 questions', async () => {
  const page = await open('guide.html');
  assert.deepEqual(await sectionHeadings(page), [
    ['처음 쓰는 학생을 위한 안내', '웹 프로젝트를 만들고 테스트하는 방법'],
    ['처음부터 완성까지', '프로젝트 작업 순서'],
    ['작업 화면 읽기', '작업할 곳과 조작할 버튼을 함께 확인합니다'],
    ['웹페이지 공부하기', '기초를 익힌 뒤 예시 화면과 코드를 연결합니다'],
    ['AI에게 코드 부탁하기', 'AI가 준 코드를 내 프로젝트로 가져오는 순서'],
    ['어떤 것을 쓸까요?', '기기에 따라 사용할 수 있는 기능'],
    ['파일 역할', '웹 파일의 역할'],
    ['이미지 넣기', '내 웹페이지에 이미지가 보이는 세 가지 방법'],
    ['완성 후', '제출과 배포'],
    [null, '자주 묻는 질문'],
  ]);
  const quickNav = await page.$eval('nav[aria-label="사용 방법 바로가기"]', (nav) =>
    [...nav.querySelectorAll('a')].map((a) => [a.getAttribute('href'), window.koText(a)]),
  );
  assert.deepEqual(quickNav, [
    ['#guide-start', '프로젝트 시작'],
    ['#guide-workspace', '작업 화면 사용'],
    ['#guide-learn', '기초와 예시'],
    ['#guide-device', '기기별 차이'],
    ['#guide-files-title', '파일과 이미지'],
    ['#guide-faq-title', '자주 묻는 질문'],
  ]);
  const faq = await page.$$eval('.faq-category', (categories) =>
    Object.fromEntries(
      categories.map((c) => [window.koText(c.querySelector('h3')), [...c.querySelectorAll('details > summary')].map(window.koText)]),
    ),
  );
  assert.deepEqual(faq, FAQ);
  assert.equal(Object.values(faq).flat().length, 27);
  const rows = await page.$$eval('#guide-workspace dt', (dts) => dts.map(window.koText));
  assert.deepEqual(rows, ['파일 메뉴', '에디터와 저장', '미리보기와 실제 테스트', '화면 숨기기와 보기', '콘솔(오류·상태 확인)', '저장 방식과 백업']);
  const learnSteps = await page.$$eval('#guide-learn li strong', (items) => items.map(window.koText));
  assert.deepEqual(learnSteps, ['1. 기초 확인', '2. 예시 선택', '3. 파일 구성 선택', '4. 코드 찾기', '5. 기능 실행', '6. 핵심 확인']);
  const aiLinks = await page.$$eval('#guide-ai aside a', (links) => links.map((a) => [a.textContent, a.target]));
  assert.deepEqual(aiLinks, [['Gemini', '_blank'], ['ChatGPT', '_blank'], ['Claude', '_blank']]);
  assert.equal(await page.locator('#guide-device [data-desktop-app-link]').count(), 1);
});

test('guide: the quick navigation stays at the top and sections stop 64 px below it', async () => {
  const page = await open('guide.html');
  await page.click('nav[aria-label="사용 방법 바로가기"] a[href="#guide-device"]');
  await page.waitForFunction(() => location.hash === '#guide-device');
  const place = await page.evaluate(() => ({
    nav: document.querySelector('.guide-quick-nav').getBoundingClientRect().top,
    section: document.getElementById('guide-device').getBoundingClientRect().top,
  }));
  assert.equal(Math.round(place.nav), 0);
  assert.equal(Math.round(place.section), 64);
});

test('basics: sections and the three closed disclosures', async () => {
  const page = await open('basics.html');
  assert.deepEqual(await sectionHeadings(page), [
    ['만들기 전에 알아둘 내용', '웹페이지 기초'],
    ['웹 프로젝트 폴더 이해하기', '웹페이지에 필요한 파일을 한 폴더에 함께 둡니다'],
    ['세 가지 기본 언어', '화면에서 하는 일을 역할별로 나누어요'],
    ['화면의 기능과 코드 용어 연결하기', '화면에서 구현된 기능을 찾고, 그 기능의 코드 이름을 함께 알아봅니다'],
    ['필요할 때 연결하기', null], // the information disclosure opens with its aside
    ['다음 단계', '실제 예시 화면에서 확인해 보세요'],
  ]);
  const disclosures = await page.$$eval('details.learn-section-disclosure', (all) =>
    all.map((d) => [d.open, window.koText(d.querySelector('.disclosure-kicker')), window.koText(d.querySelector('.disclosure-title'))]),
  );
  assert.deepEqual(disclosures, [
    [false, '기본 역할', 'HTML·CSS·JavaScript는 어떤 일을 하나요?'],
    [false, '코드 기능', '예시 웹페이지에 사용된 기능 이름 알아보기'],
    [false, '정보 출처', '웹페이지에 표시되는 글과 값은 어디에서 만들어질까요?'],
  ]);
  const marks = await page.evaluate(() => ({
    languages: [...document.querySelectorAll('article[data-language]')].slice(0, 3).map((a) => [a.dataset.language, window.koText(a.querySelector('h3'))]),
    infoKinds: [...document.querySelectorAll('[data-info-kind]')].map((el) => el.dataset.infoKind),
    map: [...document.querySelectorAll('.file-role-map li')].map((li) => [li.querySelector('code').textContent, window.koText(li)]),
    next: [document.querySelector('.next-step .btn').getAttribute('href'), window.koText(document.querySelector('.next-step .btn'))],
  }));
  assert.deepEqual(marks, {
    languages: [
      ['html', '내용과 순서를 만듭니다'],
      ['css', '모양과 배치를 정합니다'],
      ['javascript', '데이터와 동작을 바꿉니다'],
    ],
    infoKinds: ['static', 'browser', 'internet'],
    map: [
      ['index.html', '내용과 구조'],
      ['style.css', '모양과 배치'],
      ['script.js', '데이터와 동작'],
    ],
    next: ['./learn.html', '예시 웹페이지 살펴보기'],
  });
  // The state chip of a disclosure follows its state.
  const chip = () => page.$eval('details.learn-section-disclosure > summary', (s) => getComputedStyle(s, '::after').content);
  assert.equal(await chip(), '"펼치기 +"');
  await page.click('details.learn-section-disclosure > summary');
  assert.equal(await chip(), '"접기 −"');
});

test('download: version, installer files and the hidden mobile notice', async () => {
  const page = await open('download.html');
  const got = await page.evaluate(() => ({
    eyebrow: window.koText(document.querySelector('.page-intro .eyebrow')),
    title: window.koText(document.querySelector('h1')),
    version: window.koText(document.querySelector('.version-line')),
    notice: {
      hidden: document.querySelector('[data-mobile-desktop-app-notice]').classList.contains('hidden'),
      tag: document.querySelector('[data-mobile-desktop-app-notice]').tagName,
      classes: document.querySelector('[data-mobile-desktop-app-notice]').className,
      heading: window.koText(document.querySelector('[data-mobile-desktop-app-notice] h2')),
      link: document.querySelector('[data-mobile-desktop-app-notice] a').getAttribute('href'),
    },
    downloadsLabel: document.getElementById('downloads').getAttribute('aria-label'),
    installers: [...document.querySelectorAll('#downloads a[data-desktop-app-link]')].map((a) => [
      window.koText(a),
      a.getAttribute('href').split('/').slice(-3).join('/'),
    ]),
  }));
  assert.deepEqual(got, {
    eyebrow: 'Windows · Mac 컴퓨터용',
    title: '오벨린 스쿨 데스크톱 앱 다운로드',
    version: '현재 공개 버전: v0.1.17',
    notice: {
      hidden: true,
      tag: 'SECTION',
      classes: 'page-section mobile-desktop-app-notice hidden',
      heading: '현재 모바일 기기에서는 데스크톱 앱을 설치할 수 없습니다.',
      link: './index.html',
    },
    downloadsLabel: '운영체제별 데스크톱 앱 다운로드',
    installers: [
      ['Windows용 데스크톱 앱 받기', 'download/v0.1.17/Ovelin-School-Local-Launcher-0.1.17-x64-setup.exe'],
      ['Mac용 데스크톱 앱 받기', 'download/v0.1.17/Ovelin-School-Local-Launcher-0.1.17-universal.dmg'],
    ],
  });
  assert.deepEqual(await sectionHeadings(page), [
    ['Windows · Mac 컴퓨터용', '오벨린 스쿨 데스크톱 앱 다운로드'],
    [null, '현재 모바일 기기에서는 데스크톱 앱을 설치할 수 없습니다.'],
    [null, 'Windows 컴퓨터'],
    ['설치 후', '프로젝트 폴더를 고르고 브라우저로 열어 보세요.'],
    [null, null],
  ]);
});

test('privacy: summary and the nine numbered cards with their own anchors', async () => {
  const page = await open('privacy.html');
  const got = await page.evaluate(() => ({
    eyebrow: window.koText(document.querySelector('.page-intro .eyebrow')),
    title: window.koText(document.querySelector('h1')),
    summary: window.koText(document.querySelector('.privacy-summary h2')),
    cards: [...document.querySelectorAll('.privacy-card')].map((c) => [Boolean(c.id), window.koText(c.querySelector('h2'))]),
    ids: new Set([...document.querySelectorAll('.privacy-card')].map((c) => c.id)).size,
  }));
  assert.match(got.eyebrow, /2026년 7월 20일/);
  assert.equal(got.title, '개인정보처리방침');
  assert.equal(got.summary, '👋 어린이와 보호자를 위한 쉬운 요약');
  assert.deepEqual(got.cards, [
    [true, '1. 개인정보의 수집 및 이용 목적'],
    [true, '2. 파일 및 로컬 네트워크 접근 권한 안내 (데스크톱 앱)'],
    [true, '3. 쿠키 및 유사 기술의 사용 여부'],
    [true, '4. 사용자의 데이터 제어 권한 및 파기 방법'],
    [true, '5. AI 기능 활용 시 데이터 처리 기준'],
    [true, '6. 개인정보의 제3자 제공 및 위탁'],
    [true, '7. 아동의 개인정보 보호'],
    [true, '8. 개인정보처리방침의 개정 및 공지'],
    [true, '9. 개발자 및 개인정보 보호 책임자 안내'],
  ]);
  assert.equal(got.ids, 9);
});

test('every static text has its twin', async () => {
  for (const path of ['basics.html', 'guide.html', 'download.html', 'privacy.html', 'index.html', 'learn.html']) {
    const page = await open(path);
    const lonely = await page.evaluate(() =>
      [...document.querySelectorAll('.ko, .en')]
        .filter((el) => {
          const twin = el.classList.contains('ko') ? 'en' : 'ko';
          const prev = el.previousElementSibling;
          const next = el.nextElementSibling;
          return !(prev?.classList.contains(twin) || next?.classList.contains(twin));
        })
        .map((el) => el.outerHTML.slice(0, 80)),
    );
    assert.deepEqual(lonely, [], path);
  }
});
