// @ts-check
// The OX quiz's five statements; `answer` true means O is right. The lesson
// script writes the same data, one object per line (script.js).
export const OX_QUESTIONS = [
  {
    text: 'HTML은 웹페이지의 내용과 구조를 만드는 역할을 합니다.',
    answer: true,
    explanation: 'HTML은 제목, 글, 버튼 같은 화면 내용을 만듭니다.',
  },
  {
    text: 'CSS는 버튼을 눌렀을 때 점수를 계산하는 역할을 합니다.',
    answer: false,
    explanation: '점수 계산은 JavaScript가 맡고 CSS는 모양을 꾸밉니다.',
  },
  {
    text: 'JavaScript는 화면의 글자를 바꾸거나 클릭 기능을 만들 수 있습니다.',
    answer: true,
    explanation: 'JavaScript는 사용자 행동에 따라 화면과 데이터를 바꿀 수 있습니다.',
  },
  {
    text: 'style.css가 없으면 index.html은 절대로 열리지 않습니다.',
    answer: false,
    explanation: 'index.html 하나만으로도 웹페이지를 열고 꾸미기와 기능을 넣을 수 있습니다.',
  },
  {
    text: '코드가 길어지면 역할에 따라 파일을 나누면 찾고 고치기 쉬워집니다.',
    answer: true,
    explanation: 'HTML, CSS, JavaScript를 나누면 각 역할의 코드를 찾기 편합니다.',
  },
];
